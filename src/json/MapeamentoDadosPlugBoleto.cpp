/*
 * Builds five global field maps for the bank-slip API from constant tables. Titulo and Impressao
 * are keyed by dataset column, and their entries carry that column, the API field and the JSON
 * type. Cedente, Conta and Convenio are keyed by API field, and their entries carry only the type,
 * with both names empty. The accessors return null until buildPlugBoletoMaps runs and again after
 * freePlugBoletoMaps; any rebuild or free destroys the maps, so pointers handed out earlier stop
 * being valid.
 */
#include "MapeamentoDadosPlugBoleto.h"

#include <array>
#include <memory>
#include <vector>

namespace json {

namespace {

// A map together with the entries it lists (the map itself does not own them).
struct OwnedMap {
    // Holds raw pointers into entries, which keeps them alive exactly as long as this struct
    // lives.
    FieldMap map;
    std::vector<std::unique_ptr<TDeDadosParaJSON>> entries;

    void append(const QString& key, std::unique_ptr<TDeDadosParaJSON> entry) {
        // The pointer is taken before the move; moving the unique_ptr afterwards leaves the
        // pointee where it is, so the map's pointer stays valid.
        map.append(key, entry.get());
        entries.push_back(std::move(entry));
    }
};

// MapCount is not a map; it sizes g_maps.
enum MapIndex { Titulo, Impressao, Cedente, Conta, Convenio, MapCount };
// Each slot is null until buildPlugBoletoMaps fills it.
std::array<std::unique_ptr<OwnedMap>, MapCount> g_maps;

using T = TJSONTipoCampo;

struct Row {
    const char* column;
    const char* api;
    T type;
};

// The FieldMap keeps duplicate keys, so the 26 rows with an empty column all stay in the map.
// find("") returns the first of them, TituloCodDesconto, and countOf("") gives 26. Lookups ignore
// case, so find("valor") reaches the VALOR row, which is tpMoney.
constexpr Row kTitulo[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", T::tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", T::tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", T::tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", T::tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", T::tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", T::tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", T::tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", T::tpString},
    {"BAIRRO", "SacadoEnderecoBairro", T::tpString},
    {"CEP", "SacadoEnderecoCep", T::tpString},
    {"CIDADE", "SacadoEnderecoCidade", T::tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", T::tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", T::tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", T::tpString},
    {"UF", "SacadoEnderecoUf", T::tpString},
    {"NOME_CLIENTE", "SacadoNome", T::tpString},
    {"SacadoTelefone", "SacadoTelefone", T::tpString},
    {"SacadoCelular", "SacadoCelular", T::tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", T::tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", T::tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", T::tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", T::tpString},
    {"VALOR", "TituloValor", T::tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", T::tpString},
    {"TituloDocEspecie", "TituloDocEspecie", T::tpString},
    {"", "TituloCodDesconto", T::tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", T::tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", T::tpString},
    {"", "TituloCodDesconto2", T::tpString},
    {"", "TituloDataDesconto2", T::tpString},
    {"", "TituloValorDescontoTaxa2", T::tpString},
    {"", "TituloCodigoJuros", T::tpString},
    {"", "TituloDataJuros", T::tpString},
    {"", "TituloValorJuros", T::tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", T::tpString},
    {"TituloDataMulta", "TituloDataMulta", T::tpString},
    {"MULTA", "TituloValorMultaTaxa", T::tpString},
    {"TituloCodProtesto", "TituloCodProtesto", T::tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", T::tpString},
    {"", "TituloCodBaixaDevolucao", T::tpString},
    {"", "TituloPrazoBaixa", T::tpString},
    {"", "TituloSacadorAvalista", T::tpString},
    {"", "TituloSacadorAvalistaEndereco", T::tpString},
    {"", "TituloSacadorAvalistaCidade", T::tpString},
    {"", "TituloSacadorAvalistaCEP", T::tpString},
    {"", "TituloSacadorAvalistaUF", T::tpString},
    {"", "TituloInscricaoSacadorAvalista", T::tpString},
    {"", "TituloEmissaoBoleto", T::tpString},
    {"", "TituloCategoria", T::tpString},
    {"", "TituloPostagemBoleto", T::tpString},
    {"", "TituloCodEmissaoBloqueto", T::tpString},
    {"", "TituloOutrosAcrescimos", T::tpString},
    {"", "TituloInformacoesAdicionais", T::tpString},
    {"", "TituloInstrucoes", T::tpString},
    {"", "TituloParcela", T::tpString},
    {"", "TituloVariacaoCarteira", T::tpString},
    {"", "TituloCodigoReferencia", T::tpString},
    {"", "TituloTipoCobranca", T::tpString},
};

constexpr Row kImpressao[] = {{"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", T::tpInteger}};

// The key is the API field; these rows have no dataset column.
struct KeyRow {
    const char* key;
    T type;
};

constexpr KeyRow kCedente[] = {
    {"CedenteRazaoSocial", T::tpString},
    {"CedenteNomeFantasia", T::tpString},
    {"CedenteCPFCNPJ", T::tpString},
    {"CedenteEnderecoLogradouro", T::tpString},
    {"CedenteEnderecoNumero", T::tpString},
    {"CedenteEnderecoComplemento", T::tpString},
    {"CedenteEnderecoBairro", T::tpString},
    {"CedenteEnderecoCEP", T::tpString},
    {"CedenteEnderecoCidadeIBGE", T::tpString},
    {"CedenteTelefone", T::tpString},
    {"CedenteEmail", T::tpString},
};

constexpr KeyRow kConta[] = {
    {"ContaCodigoBanco", T::tpString},        {"ContaAgencia", T::tpString},
    {"ContaAgenciaDV", T::tpString},          {"ContaNumero", T::tpString},
    {"ContaNumeroDV", T::tpString},           {"ContaTipo", T::tpString},
    {"ContaCodigoBeneficiario", T::tpString}, {"ContaCodigoEmpresa", T::tpString},
    {"ContaValidacaoAtiva", T::tpBoolean},    {"ContaImpressaoAtualizada", T::tpBoolean},
};

constexpr KeyRow kConvenio[] = {
    {"ConvenioNumero", T::tpString},
    {"ConvenioDescricao", T::tpString},
    {"ConvenioCarteira", T::tpString},
    {"ConvenioEspecie", T::tpString},
    {"ConvenioPadraoCNAB", T::tpString},
    {"ConvenioReiniciarDiariamente", T::tpBoolean},
    {"ConvenioNumeroRemessa", T::tpString},
    {"ConvenioUtilizaVan", T::tpBoolean},
    {"Conta", T::tpInteger},
    {"ConvenioDensidaDeRemessa", T::tpInteger},
    {"ConvenioApiId", T::tpString},
    {"ConvenioApiKey", T::tpString},
    {"ConvenioApiSecret", T::tpString},
    {"ConvenioEstacao", T::tpString},
    {"ConvenioNossoNumeroBanco", T::tpBoolean},
};

// Entries follow the array order, and each key equals its entry's dataset column.
template <std::size_t N>
std::unique_ptr<OwnedMap> byColumn(const Row (&rows)[N]) {
    auto owned = std::make_unique<OwnedMap>();
    for (const Row& r : rows)
        owned->append(QString::fromLatin1(r.column),
                      std::make_unique<TDeDadosParaJSON>(QString::fromLatin1(r.column),
                                                         QString::fromLatin1(r.api), r.type));
    return owned;
}

// Only the type is kept; both names in the entry are empty strings.
template <std::size_t N>
std::unique_ptr<OwnedMap> byApiField(const KeyRow (&rows)[N]) {
    auto owned = std::make_unique<OwnedMap>();
    for (const KeyRow& r : rows)
        owned->append(QString::fromLatin1(r.key),
                      std::make_unique<TDeDadosParaJSON>(QString(), QString(), r.type));
    return owned;
}

// A slot that was never built, or has been freed, gives null instead of a dangling map.
const FieldMap* mapAt(MapIndex i) {
    return g_maps[i] ? &g_maps[i]->map : nullptr;
}

}  // namespace

const FieldMap* MapeamentoTitulo() {
    return mapAt(Titulo);
}
const FieldMap* MapeamentoImpressao() {
    return mapAt(Impressao);
}
const FieldMap* MapeamentoCedente() {
    return mapAt(Cedente);
}
const FieldMap* MapeamentoConta() {
    return mapAt(Conta);
}
const FieldMap* MapeamentoConvenio() {
    return mapAt(Convenio);
}

// Calling this again replaces all five maps and destroys the old ones with their entries.
void buildPlugBoletoMaps() {
    g_maps[Titulo] = byColumn(kTitulo);
    g_maps[Impressao] = byColumn(kImpressao);
    g_maps[Cedente] = byApiField(kCedente);
    g_maps[Conta] = byApiField(kConta);
    g_maps[Convenio] = byApiField(kConvenio);
}

// Afterwards every accessor returns null until the maps are built again.
void freePlugBoletoMaps() {
    for (auto& m : g_maps) m.reset();
}

}  // namespace json
