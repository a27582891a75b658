#pragma once

#include <functional>
#include <utility>

namespace reports {

// Where a statement's page header takes its filter texts from: given once (the command line), or
// asked for before every page header (a window reads its fields then).
template <class Header>
class HeaderSource {
public:
    void setHeader(const Header& header) { header_ = header; }
    void setHeaderSource(std::function<Header()> source) { source_ = std::move(source); }

protected:
    Header header() const { return source_ ? source_() : header_; }

private:
    Header header_;
    std::function<Header()> source_;
};

}  // namespace reports
