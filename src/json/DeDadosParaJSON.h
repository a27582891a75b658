#pragma once

#include <QString>
#include <cstdint>

namespace json {

enum class TJSONTipoCampo : std::uint8_t {
    tpString,
    tpNumeric,
    tpInteger,
    tpBoolean,
    tpDate,
    tpDateTime,
    tpMoney
};

// One field of the bank-slip integration: the dataset column that feeds it, the JSON field name
// of the outside API, and its JSON type. Values are stored as given.
class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString& aNomeColunaDataSet, const QString& aNomeColunaAPI,
                     TJSONTipoCampo aTipoDoCampoJSon)
        : nomeColunaDataSet_(aNomeColunaDataSet),
          nomeColunaAPI_(aNomeColunaAPI),
          tipo_(aTipoDoCampoJSon) {}

    const QString& NomeColunaDataSet() const { return nomeColunaDataSet_; }
    void setNomeColunaDataSet(const QString& v) { nomeColunaDataSet_ = v; }
    const QString& NomeColunaAPI() const { return nomeColunaAPI_; }
    void setNomeColunaAPI(const QString& v) { nomeColunaAPI_ = v; }
    TJSONTipoCampo TipoDoCampoJSON() const { return tipo_; }
    void setTipoDoCampoJSON(TJSONTipoCampo v) { tipo_ = v; }

private:
    QString nomeColunaDataSet_;
    QString nomeColunaAPI_;
    TJSONTipoCampo tipo_;
};

}  // namespace json
