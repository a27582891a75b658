#pragma once

namespace soap {

// Option bits of an element in the XML a service exchanges; shared by parameters, results and
// class members.
namespace XmlOption {
inline constexpr int Optional = 1;     // may be left out
inline constexpr int Unbounded = 2;    // repeats inline, without a wrapping element
inline constexpr int Nillable = 4;     // may be sent as nil
inline constexpr int Unqualified = 8;  // name carries no namespace
inline constexpr int Reference = 128;  // refers to a globally declared element
inline constexpr int All = Optional | Unbounded | Nillable | Unqualified | Reference;
}  // namespace XmlOption

}  // namespace soap
