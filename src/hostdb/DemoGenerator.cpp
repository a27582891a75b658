/*
 * Fills a sink's tables with a demo data set. It starts with companies and their parameters,
 * lines, species, places and payment and commission setup, then breeders and advisors, then orders
 * with their lots, priced weighing lines, freight, settlements, invoices and commissions. Every
 * random choice comes from one Random seeded with options.seed and is drawn in a fixed order, so
 * the same seed and lot count give the same draws; adding or moving a single draw changes every
 * row after it. Each table is fetched from the sink once by name, and each run() adds one row of
 * positional values. Ids are counters increased as rows are written, and later rows refer to
 * earlier ones through those counters.
 */
#include "DemoGenerator.h"

#include <QDate>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

// Resources of a static library are registered by hand, outside any namespace.
static void initDemoResources() {
    Q_INIT_RESOURCE(demo);
}

namespace hostdb {

using namespace Qt::StringLiterals;

namespace {

// SplitMix64: small, fast and the same on every platform (unlike the standard distributions).
class Random {
public:
    // The seed becomes the state as it is, so any value, zero included, gives a valid sequence.
    explicit Random(quint64 seed) : state_(seed) {}
    // Each call adds a fixed constant to the state and then mixes the sum with shifts and
    // multiplications, all in unsigned 64-bit arithmetic that wraps.
    quint64 next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Takes the remainder, giving 0 to n-1; n must be positive. Example: a draw of 10 with n 3
    // gives 1.
    int below(int n) { return int(next() % quint64(n)); }
    // Both ends are included: between(4, 40) is 4 plus below(37), so 4 to 40.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // chance(10) is true for 10 of the 100 values from below(100), namely 0 to 9.
    bool chance(int percent) { return below(100) < percent; }
    double real(double lo, double hi) {
        // The top 53 bits divided by 2^53 give a fraction in [0, 1), so real(380, 560) never
        // returns 560.
        return lo + (hi - lo) * double(next() >> 11) / double(1ULL << 53);
    }

private:
    quint64 state_;
};

double cents(double v) {
    // Rounds to two decimals: 1234.567 becomes 123456.7, which rounds to 123457 and comes back as
    // 1234.57.
    return std::round(v * 100.0) / 100.0;
}

QVariant date(const QDate& d) {
    return QVariant(d);
}

struct Species {
    int id;
    const char* name;
    const char* sex;  // nullptr: none
};
// Ids equal the position plus one; the code looks species up as kSpecies[s - 1], so the order must
// stay.
constexpr Species kSpecies[] = {
    {1, "BOI", "M"},   {2, "VACA", "F"},         {3, "NOVILHA", "F"},
    {4, "TOURO", "M"}, {5, "BUBALINO", nullptr},
};

struct Company {
    int code;
    const char* name;
    int country;
    const char* unit;  // purchase unit: arroba "A" or kilogram "KG"
    double funrural;
    QVariant fundesa;
};

// A company's logo: a 24-bit bitmap drawn at 300 dpi for the 48.2 x 16.4 mm box of the report
// header, so it stays sharp on paper and on screen.
QByteArray demoLogo(const char* name) {
    initDemoResources();
    QFile file(QStringLiteral(":/hostdb/logos/%1.bmp").arg(QString::fromLatin1(name)));
    // A missing logo throws, which stops generation part-way, with the rows written so far left in
    // the sink.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing demo logo ") + name);
    return file.readAll();
}

// The ERP stores some logos behind an 8-byte header: count 1, type 0x0100, size.
QByteArray withLogoHeader(const QByteArray& image) {
    QByteArray h;
    // Writes each 16-bit value low byte first.
    auto u16 = [&](quint16 v) { h.append(char(v & 0xff)).append(char(v >> 8)); };
    u16(1);
    u16(0x0100);
    // The size is split into two 16-bit halves: 70000 becomes low 4464 and high 1.
    const quint32 size = quint32(image.size());
    u16(size & 0xffff);
    u16(size >> 16);
    return h + image;
}

const char* kFirstNames[] = {"JOSE",   "ANTONIO", "JOAO",      "MARIA", "PEDRO",
                             "LUIZ",   "CARLOS",  "ANA",       "PAULO", "FRANCISCO",
                             "ADEMIR", "VALDIR",  "ROSANGELA", "OSMAR"};
const char* kLastNames[] = {"DA SILVA",  "DOS SANTOS", "OLIVEIRA", "SOUZA",      "PEREIRA",
                            "FERREIRA",  "RODRIGUES",  "ALMEIDA",  "NASCIMENTO", "CARVALHO",
                            "GONÇALVES", "ARAÚJO",     "MENDES",   "BARBOSA"};

// Advisors' names differ in their first words: the statements print only the start of a name.
QString advisorName(int index) {
    static constexpr const char* kNames[] = {"CAMPO BOM", "BOI FORTE",  "NELORE SUL", "PASTO VERDE",
                                             "RIO PARDO", "SERRA AZUL", "TERRA ROXA"};
    const QString name = QString::fromUtf8(kNames[index % std::size(kNames)]);
    // Each round through the list adds a number: index 9 gives the third name followed by " 2".
    const int round = index / int(std::size(kNames));
    return (round == 0 ? name : QStringLiteral("%1 %2").arg(name).arg(round + 1)) +
           QStringLiteral(" ASSESSORIA PECUÁRIA LTDA");
}

}  // namespace

void generateDemoData(PlantSink& out, const DemoOptions& options) {
    Random rnd(options.seed);
    // At least one lot is made, even when options.lots is zero or negative.
    const int lots = std::max(1, options.lots);

    // Companies, their purchase parameters and who may see them.
    const std::vector<Company> companies = {
        {1, "Frigorífico Bom Boi S.A.", 55, "A", 1.5, 0.92},
        {2, "Frigorífico Razão do Sul Ltda", 55, "KG", 1.5, QVariant()},
        {3, "Frigorífico del Plata S.A.", 598, "KG", 0.0, QVariant()},
    };
    PlantTable& empresa = out.table("KORVA_FIS.EMPRESA");
    PlantTable& parametros = out.table("KORVA_PEC.PARAMETROS");
    PlantTable& parametroOrdem = out.table("KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO");
    for (const Company& c : companies) {
        QVariant logo;
        // Only company 1's logo gets the header; company 2's bitmap is stored raw, and company 3
        // has no logo.
        if (c.code == 1) logo = withLogoHeader(demoLogo("bom-boi"));
        if (c.code == 2) logo = demoLogo("razao-do-sul");
        empresa.run({c.code, QString::fromUtf8(c.name), c.country, logo});
        parametros.run({c.code, c.funrural, c.fundesa});
        parametroOrdem.run({c.code, QString::fromLatin1(c.unit)});
    }
    PlantTable& usuarioEmpresa = out.table("KORVA.USUARIO_EMPRESA");
    const QStringList users = out.erpUsers();
    // Every user returned by the sink gets a row for every company.
    for (const Company& c : companies)
        for (const QString& user : users) usuarioEmpresa.run({user, c.code});

    // Production lines: only active slaughter lines ("M") of visible companies are offered.
    struct Line {
        int id;
        int company;
        const char* name;
        int active;
        const char* process;
    };
    const Line lines[] = {
        {1, 1, "ABATE BOVINOS", 1, "M"}, {2, 1, "ABATE BOVINOS - TURNO 2", 0, "M"},
        {3, 1, "DESOSSA", 1, "D"},       {4, 2, "ABATE MISTO", 1, "M"},
        {5, 2, "GRAXARIA", 1, "G"},      {6, 3, "FAENA VACUNOS", 1, "M"},
    };
    PlantTable& linha = out.table("KORVA_PCP.LINHA_PRODUCAO");
    for (const Line& l : lines)
        linha.run(
            {l.id, l.company, QString::fromUtf8(l.name), l.active, QString::fromLatin1(l.process)});

    // Species, classifications and typifications.
    PlantTable& especie = out.table("KORVA_PEC.ESPECIE_GADO");
    for (const Species& s : kSpecies)
        especie.run({s.id, QString::fromLatin1(s.name),
                     s.sex ? QVariant(QString::fromLatin1(s.sex)) : QVariant()});
    PlantTable& classificacao = out.table("KORVA_PEC.CLASSIFICACAO_PESAGEM");
    // The list is indexed by species id 1 to 5, so slot 0 is unused. Buffalo gets only the first
    // grade, which makes 4 x 3 + 1 = 13 classifications.
    std::vector<std::vector<int>> classesOf(6);
    int classId = 0;
    const char* grades[] = {"GORDO", "MAGRO", "PADRÃO"};
    for (const Species& s : kSpecies)
        for (int g = 0; g < (s.id == 5 ? 1 : 3); ++g) {
            classificacao.run(
                {++classId, QString::fromUtf8(s.name) + u' ' + QString::fromUtf8(grades[g]), s.id});
            classesOf[s.id].push_back(classId);
        }
    PlantTable& tipificacao = out.table("KORVA_PEC.TIPIFICACAO_GADO");
    tipificacao.run({1, u"N"_s, u"NORMAL"_s});
    tipificacao.run({2, u"D"_s, u"DENTE DE LEITE "_s});
    tipificacao.run({3, u"C"_s, u" CASTRADO"_s});
    tipificacao.run({4, u"I"_s, u"INTEIRO"_s});

    // Places.
    PlantTable& estado = out.table("KORVA_MAT.ESTADO");
    for (const auto& [uf, name] : {std::pair{u"SP"_s, u"SÃO PAULO"_s},
                                   {u"MS"_s, u"MATO GROSSO DO SUL"_s},
                                   {u"MT"_s, u"MATO GROSSO"_s},
                                   {u"GO"_s, u"GOIÁS"_s},
                                   {u"RS"_s, u"RIO GRANDE DO SUL"_s},
                                   {u"PR"_s, u"PARANÁ"_s},
                                   {u"MG"_s, u"MINAS GERAIS"_s}})
        estado.run({uf, name});
    struct City {
        int code;
        const char* name;
        const char* uf;
    };
    static constexpr City kCities[] = {
        {3550308, "SÃO PAULO", "SP"},     {3541406, "PRESIDENTE PRUDENTE", "SP"},
        {3503208, "ARAÇATUBA", "SP"},     {5002704, "CAMPO GRANDE", "MS"},
        {5003702, "DOURADOS", "MS"},      {5008305, "TRÊS LAGOAS", "MS"},
        {5103403, "CUIABÁ", "MT"},        {5107602, "RONDONÓPOLIS", "MT"},
        {5108402, "VÁRZEA GRANDE", "MT"}, {5208707, "GOIÂNIA", "GO"},
        {5218805, "RIO VERDE", "GO"},     {4314902, "PORTO ALEGRE", "RS"},
        {4316907, "SANTA MARIA", "RS"},   {4302105, "BAGÉ", "RS"},
        {4113700, "LONDRINA", "PR"},      {4104808, "CASCAVEL", "PR"},
        {3170206, "UBERLÂNDIA", "MG"},    {3106200, "BELO HORIZONTE", "MG"},
    };
    PlantTable& cidade = out.table("KORVA_FIN.CIDADE");
    for (const City& c : kCities)
        cidade.run({c.code, QString::fromUtf8(c.name), QString::fromLatin1(c.uf)});
    PlantTable& indice = out.table("KORVA_FIN.INDICE");
    indice.run({1, u"REAL"_s});
    indice.run({2, u"DÓLAR AMERICANO"_s});
    indice.run({3, u"PESO URUGUAYO"_s});
    PlantTable& especieComissao = out.table("KORVA_FIN.ESPECIE_COMISSAO");
    especieComissao.run({1, u"CRÉDITO DE FRETE"_s, u"C"_s});
    especieComissao.run({2, u"DÉBITO DE FRETE"_s, u"D"_s});
    especieComissao.run({3, u"CRÉDITO DE COMISSÃO"_s, u"C"_s});
    especieComissao.run({4, u"ESTORNO DE COMISSÃO"_s, u"D"_s});
    PlantTable& formaPagamento = out.table("KORVA_MAT.FORMA_PAGAMENTO");
    formaPagamento.run({1, u"À VISTA"_s, 0});
    formaPagamento.run({2, u"30 DIAS"_s, 30});
    formaPagamento.run({3, u"30/60 DIAS"_s, 60});
    formaPagamento.run({4, u"A COMBINAR"_s, QVariant()});
    PlantTable& tipoComissao = out.table("KORVA_PEC.TIPO_COMISSAO");
    const QVariant none;
    tipoComissao.run({1, u"POR CABEÇA"_s, u"V"_s, 30.0, 30.0, 35.0, 35.0});
    tipoComissao.run({2, u"POR CABEÇA E SEXO"_s, u"V"_s, 25.0, 30.0, 28.0, 33.0});
    tipoComissao.run({3, u"PERCENTUAL DA COMPRA"_s, u"P"_s, none, none, none, none});
    tipoComissao.run({4, u"VALOR FIXO"_s, u"F"_s, none, none, none, none});
    tipoComissao.run({5, u"POR CABEÇA (K)"_s, u"K"_s, 20.0, 22.0, 20.0, 22.0});
    tipoComissao.run({6, u"SEM CÁLCULO"_s, none, none, none, none, none});
    // A Brazilian installation: its own currency is the real.
    out.table("KORVA.CONFIG_KORVA").run({1, 55, 1});
    std::vector<std::pair<QString, int>> ceps;  // postal code, city
    {
        PlantTable& cep = out.table("KORVA_FIN.CEP");
        int n = 0;
        for (const City& city : kCities)
            for (int k = 0; k < 2; ++k) {
                // The postal code is 10000000 + (n * 137911 % 89999999), always eight digits; n =
                // 1 gives 10137911. Two codes are made per city.
                const QString code = QStringLiteral("%1").arg(10000000 + (++n) * 137911 % 89999999,
                                                              8, 10, QChar(u'0'));
                cep.run({code, city.code, QStringLiteral("ESTRADA VICINAL %1").arg(n)});
                ceps.emplace_back(code, city.code);
            }
    }

    // People: breeders (entity, supplier and properties sharing the entity's code), advisors.
    const int breeders = std::max(12, lots / 15);
    const int advisors = std::max(7, breeders / 25);  // every commission type in use
    PlantTable& entidade = out.table("KORVA_VEN.ENTIDADE");
    PlantTable& fornecedor = out.table("KORVA_MAT.FORNECEDOR");
    PlantTable& propriedade = out.table("KORVA_PEC.PROPRIEDADE_RURAL");
    PlantTable& assessor = out.table("KORVA_PEC.ASSESSOR_PECUARIO");
    // Indexed by entity id; only breeder ids, 1 to breeders, get properties.
    std::vector<std::vector<int>> propertiesOf(breeders + advisors + 3);
    int propertyId = 0;
    // The first name is id % 14 and the last name is (id / 14 + id) % 14; id 15 gives first name 1
    // and last name 2. From id 196 on, the id is added to keep names distinct.
    auto personName = [&](int id) {
        return QString::fromUtf8(kFirstNames[id % std::size(kFirstNames)]) + u' ' +
               QString::fromUtf8(
                   kLastNames[(id / std::size(kFirstNames) + id) % std::size(kLastNames)]) +
               (id >= int(std::size(kFirstNames) * std::size(kLastNames))
                    ? QStringLiteral(" %1").arg(id)
                    : QString());
    };
    for (int id = 1; id <= breeders; ++id) {
        // The supplier code is the entity code, 1000 + id, and the supplier row links back to
        // entity id.
        const int code = 1000 + id;
        const QString name = personName(id);
        entidade.run({id, code, name, QStringLiteral("%1").arg(10000000000LL + id * 7919LL)});
        fornecedor.run({code, name, id});
        // The property count, one or two, is drawn once when the loop starts.
        for (int p = 0, n = rnd.between(1, 2); p < n; ++p) {
            const auto& cep = ceps[rnd.below(int(ceps.size()))];
            propriedade.run(
                {++propertyId, id, QStringLiteral("FAZENDA %1").arg(propertyId), cep.first});
            propertiesOf[id].push_back(propertyId);
        }
    }
    std::vector<int> advisorEntities;
    for (int a = 0; a < advisors; ++a) {
        // Advisor entity ids follow straight after the breeders.
        const int id = breeders + 1 + a;
        entidade.run({id, 1000 + id, advisorName(a), QVariant()});
        // Advisors 0 to 5 get commission types 1 to 6, and the last one gets none.
        assessor.run({a + 1, id, a == advisors - 1 ? QVariant() : QVariant(1 + a % 6)});
        advisorEntities.push_back(id);
    }
    // Entities that own no orders: not offered by the breeder search.
    entidade.run({breeders + advisors + 1, 1000 + breeders + advisors + 1,
                  QStringLiteral("TRANSPORTADORA RODOBOI LTDA"), QVariant()});
    entidade.run({breeders + advisors + 2, 1000 + breeders + advisors + 2,
                  QStringLiteral("POSTO DE COMBUSTÍVEL BR"), QVariant()});

    // Orders, lots and their priced weighing lines.
    PlantTable& ordem = out.table("KORVA_PEC.ORDEM_COMPRA_GADO");
    PlantTable& formaOrdem = out.table("KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA");
    PlantTable& recebimento = out.table("KORVA_PEC.RECEBIMENTO_GADO");
    PlantTable& lote = out.table("KORVA_PEC.LOTE_ABATE");
    PlantTable& preco = out.table("KORVA_PEC.LOTE_ABATE_PRECO");
    PlantTable& acerto = out.table("KORVA_PEC.ACERTO");
    PlantTable& acertoLote = out.table("KORVA_PEC.ACERTO_LOTE");
    PlantTable& nota = out.table("KORVA_MAT.NOTA_ENTRADA");
    PlantTable& acertoNota = out.table("KORVA_PEC.ACERTO_NOTA_FISCAL");
    PlantTable& conta = out.table("KORVA_VEN.CONTA_CORRENTE_ENTIDADE");

    const QDate firstDay(2024, 1, 2);
    // The orders are spread over lots / 4 days, held between 30 and 365; 400 lots give 100 days.
    const int days = std::clamp(lots / 4, 30, 365);
    int orderId = 0, lotId = 0, lineId = 0, settlementId = 0, settlementLotId = 0,
        invoiceLinkId = 0, invoiceId = 0, receiptId = 0, entryId = 0, paymentLinkId = 0;
    // Counts the lots on each day, so each lot gets a sequence number within its day, starting at
    // 1.
    std::vector<int> sequenceOfDay(days, 0);
    while (lotId < lots) {
        ++orderId;
        const int pick = rnd.below(100);
        // About 70% of orders go to company 1, 20% to company 2 and 10% to company 3.
        const int company = pick < 70 ? 1 : pick < 90 ? 2 : 3;
        const int lineChoice = company == 1 ? (rnd.chance(90) ? 1 : 2) : company == 2 ? 4 : 6;
        const int owner = rnd.between(1, breeders);
        const QVariant advisor =
            rnd.chance(60) ? QVariant(advisorEntities[rnd.below(advisors)]) : QVariant();
        const QVariant index = company == 3     ? QVariant(rnd.chance(50) ? 2 : 3)
                               : rnd.chance(95) ? QVariant(1)
                                                : QVariant();
        const int day = rnd.below(days);
        const QDate orderDate = firstDay.addDays(day);
        // Most plants buy on the carcass weight; live-weight orders are the exception.
        const bool deadWeight = rnd.chance(85);
        const bool funruralFree = rnd.chance(10);
        // Values in a braced list are evaluated left to right, so the draws inside it happen in a
        // fixed order. The order row is dated three days before orderDate.
        ordem.run({orderId, company, lineChoice, owner, advisor, index, date(orderDate.addDays(-3)),
                   rnd.chance(95) ? QStringLiteral("P") : QStringLiteral("E"), deadWeight ? 1 : 0,
                   funruralFree ? 1 : 0});
        for (int f = 0, n = rnd.between(1, 2); f < n; ++f)
            formaOrdem.run({++paymentLinkId, orderId, rnd.between(1, 4)});

        // Every breeder has one or two properties, so this pick always has something to choose
        // from.
        const int property = propertiesOf[owner][rnd.below(int(propertiesOf[owner].size()))];
        const int receipt = ++receiptId;
        recebimento.run({receipt, orderId, property, date(orderDate.addDays(-1)), QVariant(),
                         rnd.chance(90) ? QVariant(double(rnd.between(20, 400))) : QVariant(),
                         rnd.chance(30) ? QVariant(double(rnd.between(1, 40))) : QVariant()});

        // Using min stops the last order from going past the requested number of lots.
        const int lotsOfOrder = std::min(lots - lotId, rnd.between(1, 2));
        std::vector<int> orderLots;
        int orderHeads = 0;
        double orderValue = 0;
        bool released = false;
        for (int k = 0; k < lotsOfOrder; ++k) {
            const int thisLot = ++lotId;
            // Lot k is slaughtered k days after the order day, held at the last day.
            const int lotDay = std::min(days - 1, day + k);
            const int sequence = ++sequenceOfDay[lotDay];
            const bool lotReleased = rnd.chance(90);
            // An order counts as released when at least one of its lots is.
            released |= lotReleased;
            double liveFemale = 0, liveMale = 0;
            // Species of the lot: one to three of the same kind of animal.
            std::vector<int> species;
            // About 4% of lots are buffalo; the rest start with one of species 1 to 4.
            const int firstSpecies = rnd.chance(4) ? 5 : rnd.between(1, 4);
            species.push_back(firstSpecies);
            // A second species of the other sex, so that each sex's live weight is one species'.
            static constexpr int kOtherSex[] = {0, 2, 1, 4, 3};  // BOI-VACA, NOVILHA-TOURO
            if (firstSpecies != 5 && rnd.chance(45)) species.push_back(kOtherSex[firstSpecies]);
            for (int s : species) {
                const auto& classes = classesOf[s];
                // A lot takes one or two classes of each species; buffalo has only one class, so
                // it always takes one.
                for (int c = 0, n = rnd.between(1, std::min(2, int(classes.size()))); c < n; ++c) {
                    const int cls = classes[(c + rnd.below(int(classes.size()))) % classes.size()];
                    const int heads = rnd.between(4, 40);
                    const bool weighed = !rnd.chance(1);
                    // A line that was not weighed, about 1 in 100, has zero live and carcass
                    // weight.
                    const double live = weighed ? cents(heads * rnd.real(380, 560)) : 0.0;
                    const double carcass = weighed ? cents(live * rnd.real(0.49, 0.57)) : 0.0;
                    // A rare line without typification (the version-4 statement leaves it out of
                    // the carcass).
                    const QVariant typ = rnd.chance(1)
                                             ? QVariant()
                                             : QVariant(rnd.chance(70) ? 1 : rnd.between(2, 4));
                    // companies[company - 1] depends on the vector holding codes 1 to 3 in that
                    // order.
                    const bool perKg = QString::fromLatin1(companies[company - 1].unit) == u"KG";
                    // Price of the carcass ("M") and of the live animal ("V"), per arroba or per
                    // kg.
                    const double priceM = perKg ? rnd.real(19.0, 22.0) : rnd.real(285.0, 325.0);
                    const double priceV = priceM * 0.53;
                    // Each class gives two rows, a live one and a carcass one, with the same
                    // heads; the first weight is the second one plus 1%.
                    preco.run({++lineId, thisLot, cls, typ, s, QStringLiteral("V"), heads,
                               cents(live * 1.01), live, cents(priceV)});
                    preco.run({++lineId, thisLot, cls, typ, s, QStringLiteral("M"), heads,
                               cents(carcass * 1.01), carcass, cents(priceM)});
                    // A species with no sex, such as buffalo, is counted in the male live weight.
                    if (kSpecies[s - 1].sex && *kSpecies[s - 1].sex == 'F')
                        liveFemale += live;
                    else
                        liveMale += live;
                    orderHeads += heads;
                    // Prices per arroba are divided by 15 to give a value per kilogram; 5000 kg of
                    // carcass at 300 gives 100000.
                    orderValue +=
                        (deadWeight ? carcass * priceM : live * priceV) / (perKg ? 1 : 15);
                }
            }
            // A released lot gets a release date one day after its slaughter day.
            lote.run({thisLot, orderId, lineChoice, date(firstDay.addDays(lotDay)), sequence,
                      lotReleased ? date(firstDay.addDays(lotDay + 1)) : QVariant(),
                      rnd.chance(70) ? 1 : 0,
                      liveFemale > 0 ? QVariant(cents(liveFemale)) : QVariant(),
                      liveMale > 0 ? QVariant(cents(liveMale)) : QVariant()});
            orderLots.push_back(thisLot);
        }

        // Freight entries on the receipt's document.
        const double freight = cents(orderHeads * rnd.real(35, 70));
        conta.run({++entryId, owner, 7, QStringLiteral("FG"), 1, QVariant(), date(orderDate),
                   freight, QString::number(receipt), QVariant(), QStringLiteral("A")});
        if (rnd.chance(20))
            conta.run({++entryId, owner, 7, QStringLiteral("FG"), 2, QVariant(), date(orderDate),
                       cents(freight * 0.1), QString::number(receipt), QVariant(),
                       QStringLiteral("A")});
        if (rnd.chance(10))  // billed freight: already invoiced, left out
            conta.run({++entryId, owner, 7, QStringLiteral("FG"), 1, QVariant(), date(orderDate),
                       99.0, QString::number(receipt), 555000 + entryId, QStringLiteral("A")});

        // An order with no released lot gets no settlement, but its freight rows are already
        // written.
        if (!released) continue;
        // Settlements: sometimes one cancelled before the one that counts.
        const int settlements = rnd.chance(5) ? 2 : 1;
        for (int s = 0; s < settlements; ++s) {
            // When two settlements are made, only the last one is active and the earlier one is
            // cancelled.
            const bool cancelled = s + 1 < settlements;
            const int sid = ++settlementId;
            acerto.run({sid, orderId, property, date(orderDate.addDays(5)), cancelled ? 1 : 0,
                        funruralFree ? 0.0 : companies[company - 1].funrural});
            for (int l : orderLots) acertoLote.run({++settlementLotId, sid, l});
            // About one settlement in ten also gets an invoice link with no invoice.
            if (rnd.chance(10)) acertoNota.run({++invoiceLinkId, sid, QVariant(), 0.0});
            const int invoice = ++invoiceId;
            nota.run({invoice, 50000 + invoice, 1000 + owner, date(orderDate.addDays(5)),
                      cents(orderValue),
                      rnd.chance(3) ? QVariant(QStringLiteral("D")) : QVariant()});
            // ICMS is 0 for half the invoices, 7 for a quarter and 12 for a quarter.
            const double icms = rnd.chance(50) ? 0.0 : rnd.chance(50) ? 7.0 : 12.0;
            acertoNota.run({++invoiceLinkId, sid, invoice, icms});
            // Commission entries are made only for orders with an advisor, and refer to the
            // settlement as "AC" plus its id.
            if (!advisor.isNull()) {
                const int advisorId = advisor.toInt();
                const double commission = cents(orderHeads * rnd.real(20, 40));
                conta.run({++entryId, advisorId, 10, QStringLiteral("CM"), 3, sid,
                           date(orderDate.addDays(5)), commission, QStringLiteral("AC%1").arg(sid),
                           QVariant(), QStringLiteral("A")});
                if (rnd.chance(25))
                    conta.run({++entryId, advisorId, 10, QStringLiteral("CM"), 4, sid,
                               date(orderDate.addDays(6)), cents(commission * 0.2),
                               QStringLiteral("AC%1").arg(sid), QVariant(),
                               rnd.chance(50) ? QStringLiteral("E") : QStringLiteral("A")});
            }
        }
    }
}

}  // namespace hostdb
