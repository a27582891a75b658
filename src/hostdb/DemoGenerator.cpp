#include "DemoGenerator.h"

#include <QDate>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/db/sqlite/SqliteStatement.h"

// Resources of a static library are registered by hand, outside any namespace.
static void initDemoResources() {
    Q_INIT_RESOURCE(demo);
}

namespace hostdb {

namespace {

// SplitMix64: small, fast and the same on every platform (unlike the standard distributions).
class Random {
public:
    explicit Random(quint64 seed) : state_(seed) {}
    quint64 next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % quint64(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    double real(double lo, double hi) {
        return lo + (hi - lo) * double(next() >> 11) / double(1ULL << 53);
    }

private:
    quint64 state_;
};

double cents(double v) {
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
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing demo logo ") + name);
    return file.readAll();
}

// The ERP stores some logos behind an 8-byte header: count 1, type 0x0100, size.
QByteArray withLogoHeader(const QByteArray& image) {
    QByteArray h;
    auto u16 = [&](quint16 v) { h.append(char(v & 0xff)).append(char(v >> 8)); };
    u16(1);
    u16(0x0100);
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

}  // namespace

void generateDemoData(sqlite3* db, const DemoOptions& options) {
    Random rnd(options.seed);
    const int lots = std::max(1, options.lots);

    // Companies, their purchase parameters and who may see them.
    const std::vector<Company> companies = {
        {1, "Frigorífico Bom Boi S.A.", 55, "A", 1.5, 0.92},
        {2, "Frigorífico Razão do Sul Ltda", 55, "KG", 1.5, QVariant()},
        {3, "Frigorífico del Plata S.A.", 598, "KG", 0.0, QVariant()},
    };
    db::sqlite::SqlStatement empresa(db, "INSERT INTO korva_fis__empresa VALUES(?1, ?2, ?3, ?4)");
    db::sqlite::SqlStatement parametros(db, "INSERT INTO korva_pec__parametros VALUES(?1, ?2, ?3)");
    db::sqlite::SqlStatement parametroOrdem(
        db, "INSERT INTO korva_pec__parametro_ordem_compra_gado VALUES(?1, ?2)");
    for (const Company& c : companies) {
        QVariant logo;
        if (c.code == 1) logo = withLogoHeader(demoLogo("bom-boi"));
        if (c.code == 2) logo = demoLogo("razao-do-sul");
        empresa.run({c.code, QString::fromUtf8(c.name), c.country, logo});
        parametros.run({c.code, c.funrural, c.fundesa});
        parametroOrdem.run({c.code, QString::fromLatin1(c.unit)});
    }
    db::sqlite::exec(db,
                     "INSERT INTO korva__usuario_empresa SELECT name, 1 FROM sys_user;"
                     "INSERT INTO korva__usuario_empresa SELECT name, 2 FROM sys_user;"
                     "INSERT INTO korva__usuario_empresa SELECT name, 3 FROM sys_user;");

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
    db::sqlite::SqlStatement linha(
        db, "INSERT INTO korva_pcp__linha_producao VALUES(?1, ?2, ?3, ?4, ?5)");
    for (const Line& l : lines)
        linha.run(
            {l.id, l.company, QString::fromUtf8(l.name), l.active, QString::fromLatin1(l.process)});

    // Species, classifications and typifications.
    db::sqlite::SqlStatement especie(db, "INSERT INTO korva_pec__especie_gado VALUES(?1, ?2, ?3)");
    for (const Species& s : kSpecies)
        especie.run({s.id, QString::fromLatin1(s.name),
                     s.sex ? QVariant(QString::fromLatin1(s.sex)) : QVariant()});
    db::sqlite::SqlStatement classificacao(
        db, "INSERT INTO korva_pec__classificacao_pesagem VALUES(?1, ?2, ?3)");
    std::vector<std::vector<int>> classesOf(6);
    int classId = 0;
    const char* grades[] = {"GORDO", "MAGRO", "PADRÃO"};
    for (const Species& s : kSpecies)
        for (int g = 0; g < (s.id == 5 ? 1 : 3); ++g) {
            classificacao.run(
                {++classId, QString::fromUtf8(s.name) + u' ' + QString::fromUtf8(grades[g]), s.id});
            classesOf[s.id].push_back(classId);
        }
    db::sqlite::exec(db,
                     "INSERT INTO korva_pec__tipificacao_gado VALUES(1, 'N', 'NORMAL');"
                     "INSERT INTO korva_pec__tipificacao_gado VALUES(2, 'D', 'DENTE DE LEITE ');"
                     "INSERT INTO korva_pec__tipificacao_gado VALUES(3, 'C', ' CASTRADO');"
                     "INSERT INTO korva_pec__tipificacao_gado VALUES(4, 'I', 'INTEIRO');");

    // Places.
    db::sqlite::exec(
        db,
        "INSERT INTO korva_mat__estado VALUES('SP', 'SÃO PAULO'), ('MS', 'MATO GROSSO DO SUL'),"
        "('MT', 'MATO GROSSO'), ('GO', 'GOIÁS'), ('RS', 'RIO GRANDE DO SUL'), ('PR', 'PARANÁ'),"
        "('MG', 'MINAS GERAIS');"
        "INSERT INTO korva_fin__cidade VALUES(3550308, 'SÃO PAULO', 'SP'),"
        "(3541406, 'PRESIDENTE PRUDENTE', 'SP'), (3503208, 'ARAÇATUBA', 'SP'),"
        "(5002704, 'CAMPO GRANDE', 'MS'), (5003702, 'DOURADOS', 'MS'), (5008305, 'TRÊS LAGOAS', "
        "'MS'),"
        "(5103403, 'CUIABÁ', 'MT'), (5107602, 'RONDONÓPOLIS', 'MT'), (5108402, 'VÁRZEA GRANDE', "
        "'MT'),"
        "(5208707, 'GOIÂNIA', 'GO'), (5218805, 'RIO VERDE', 'GO'), (4314902, 'PORTO ALEGRE', 'RS'),"
        "(4316907, 'SANTA MARIA', 'RS'), (4302105, 'BAGÉ', 'RS'), (4113700, 'LONDRINA', 'PR'),"
        "(4104808, 'CASCAVEL', 'PR'), (3170206, 'UBERLÂNDIA', 'MG'), (3106200, 'BELO HORIZONTE', "
        "'MG');"
        "INSERT INTO korva_fin__indice VALUES(1, 'REAL'), (2, 'DÓLAR AMERICANO'), (3, 'PESO "
        "URUGUAYO');"
        "INSERT INTO korva_fin__especie_comissao VALUES(1, 'CRÉDITO DE FRETE', 'C'),"
        "(2, 'DÉBITO DE FRETE', 'D'), (3, 'CRÉDITO DE COMISSÃO', 'C'), (4, 'ESTORNO DE COMISSÃO', "
        "'D');"
        "INSERT INTO korva_mat__forma_pagamento VALUES(1, 'À VISTA', 0), (2, '30 DIAS', 30),"
        "(3, '30/60 DIAS', 60), (4, 'A COMBINAR', NULL);"
        "INSERT INTO korva_pec__tipo_comissao VALUES"
        "(1, 'POR CABEÇA', 'V', 30, 30, 35, 35),"
        "(2, 'POR CABEÇA E SEXO', 'V', 25, 30, 28, 33),"
        "(3, 'PERCENTUAL DA COMPRA', 'P', NULL, NULL, NULL, NULL),"
        "(4, 'VALOR FIXO', 'F', NULL, NULL, NULL, NULL),"
        "(5, 'POR CABEÇA (K)', 'K', 20, 22, 20, 22),"
        "(6, 'SEM CÁLCULO', NULL, NULL, NULL, NULL, NULL);");
    // A Brazilian installation: its own currency is the real.
    db::sqlite::exec(db, "INSERT INTO korva__config_korva VALUES(1, 55, 1)");
    std::vector<std::pair<QString, int>> ceps;  // postal code, city
    {
        const int cities[] = {3550308, 3541406, 3503208, 5002704, 5003702, 5008305,
                              5103403, 5107602, 5108402, 5208707, 5218805, 4314902,
                              4316907, 4302105, 4113700, 4104808, 3170206, 3106200};
        db::sqlite::SqlStatement cep(db, "INSERT INTO korva_fin__cep VALUES(?1, ?2, ?3)");
        int n = 0;
        for (int city : cities)
            for (int k = 0; k < 2; ++k) {
                const QString code = QStringLiteral("%1").arg(10000000 + (++n) * 137911 % 89999999,
                                                              8, 10, QChar(u'0'));
                cep.run({code, city, QStringLiteral("ESTRADA VICINAL %1").arg(n)});
                ceps.emplace_back(code, city);
            }
    }

    // People: breeders (entity, supplier and properties sharing the entity's code), advisors.
    const int breeders = std::max(12, lots / 15);
    const int advisors = std::max(7, breeders / 25);  // every commission type in use
    db::sqlite::SqlStatement entidade(db, "INSERT INTO korva_ven__entidade VALUES(?1, ?2, ?3, ?4)");
    db::sqlite::SqlStatement fornecedor(db, "INSERT INTO korva_mat__fornecedor VALUES(?1, ?2, ?3)");
    db::sqlite::SqlStatement propriedade(
        db, "INSERT INTO korva_pec__propriedade_rural VALUES(?1, ?2, ?3, ?4)");
    db::sqlite::SqlStatement assessor(
        db, "INSERT INTO korva_pec__assessor_pecuario VALUES(?1, ?2, ?3)");
    std::vector<std::vector<int>> propertiesOf(breeders + advisors + 3);
    int propertyId = 0;
    auto personName = [&](int id) {
        return QString::fromUtf8(kFirstNames[id % std::size(kFirstNames)]) + u' ' +
               QString::fromUtf8(
                   kLastNames[(id / std::size(kFirstNames) + id) % std::size(kLastNames)]) +
               (id >= int(std::size(kFirstNames) * std::size(kLastNames))
                    ? QStringLiteral(" %1").arg(id)
                    : QString());
    };
    for (int id = 1; id <= breeders; ++id) {
        const int code = 1000 + id;
        const QString name = personName(id);
        entidade.run({id, code, name, QStringLiteral("%1").arg(10000000000LL + id * 7919LL)});
        fornecedor.run({code, name, id});
        for (int p = 0, n = rnd.between(1, 2); p < n; ++p) {
            const auto& cep = ceps[rnd.below(int(ceps.size()))];
            propriedade.run(
                {++propertyId, id, QStringLiteral("FAZENDA %1").arg(propertyId), cep.first});
            propertiesOf[id].push_back(propertyId);
        }
    }
    std::vector<int> advisorEntities;
    for (int a = 0; a < advisors; ++a) {
        const int id = breeders + 1 + a;
        entidade.run(
            {id, 1000 + id, QStringLiteral("ASSESSORIA PECUÁRIA %1 LTDA").arg(a + 1), QVariant()});
        assessor.run({a + 1, id, a == advisors - 1 ? QVariant() : QVariant(1 + a % 6)});
        advisorEntities.push_back(id);
    }
    // Entities that own no orders: not offered by the breeder search.
    entidade.run({breeders + advisors + 1, 1000 + breeders + advisors + 1,
                  QStringLiteral("TRANSPORTADORA RODOBOI LTDA"), QVariant()});
    entidade.run({breeders + advisors + 2, 1000 + breeders + advisors + 2,
                  QStringLiteral("POSTO DE COMBUSTÍVEL BR"), QVariant()});

    // Orders, lots and their priced weighing lines.
    db::sqlite::SqlStatement ordem(
        db,
        "INSERT INTO korva_pec__ordem_compra_gado VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    db::sqlite::SqlStatement formaOrdem(
        db, "INSERT INTO korva_pec__forma_pagamento_ordem_compra VALUES(?1, ?2, ?3)");
    db::sqlite::SqlStatement recebimento(
        db, "INSERT INTO korva_pec__recebimento_gado VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    db::sqlite::SqlStatement lote(
        db, "INSERT INTO korva_pec__lote_abate VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    db::sqlite::SqlStatement preco(
        db,
        "INSERT INTO korva_pec__lote_abate_preco VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    db::sqlite::SqlStatement acerto(db,
                                    "INSERT INTO korva_pec__acerto VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    db::sqlite::SqlStatement acertoLote(db,
                                        "INSERT INTO korva_pec__acerto_lote VALUES(?1, ?2, ?3)");
    db::sqlite::SqlStatement acertoNota(
        db, "INSERT INTO korva_pec__acerto_nota_fiscal VALUES(?1, ?2, ?3, ?4)");
    db::sqlite::SqlStatement nota(
        db, "INSERT INTO korva_mat__nota_entrada VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    db::sqlite::SqlStatement conta(db,
                                   "INSERT INTO korva_ven__conta_corrente_entidade VALUES(?1, ?2, "
                                   "?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");

    const QDate firstDay(2024, 1, 2);
    const int days = std::clamp(lots / 4, 30, 365);
    int orderId = 0, lotId = 0, lineId = 0, settlementId = 0, settlementLotId = 0,
        invoiceLinkId = 0, invoiceId = 0, receiptId = 0, entryId = 0, paymentLinkId = 0;
    std::vector<int> sequenceOfDay(days, 0);
    while (lotId < lots) {
        ++orderId;
        const int pick = rnd.below(100);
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
        ordem.run({orderId, company, lineChoice, owner, advisor, index, date(orderDate.addDays(-3)),
                   rnd.chance(95) ? QStringLiteral("P") : QStringLiteral("E"), deadWeight ? 1 : 0,
                   funruralFree ? 1 : 0});
        for (int f = 0, n = rnd.between(1, 2); f < n; ++f)
            formaOrdem.run({++paymentLinkId, orderId, rnd.between(1, 4)});

        const int property = propertiesOf[owner][rnd.below(int(propertiesOf[owner].size()))];
        const int receipt = ++receiptId;
        recebimento.run({receipt, orderId, property, date(orderDate.addDays(-1)), QVariant(),
                         rnd.chance(90) ? QVariant(double(rnd.between(20, 400))) : QVariant(),
                         rnd.chance(30) ? QVariant(double(rnd.between(1, 40))) : QVariant()});

        const int lotsOfOrder = std::min(lots - lotId, rnd.between(1, 2));
        std::vector<int> orderLots;
        int orderHeads = 0;
        double orderValue = 0;
        bool released = false;
        for (int k = 0; k < lotsOfOrder; ++k) {
            const int thisLot = ++lotId;
            const int lotDay = std::min(days - 1, day + k);
            const int sequence = ++sequenceOfDay[lotDay];
            const bool lotReleased = rnd.chance(90);
            released |= lotReleased;
            double liveFemale = 0, liveMale = 0;
            // Species of the lot: one to three of the same kind of animal.
            std::vector<int> species;
            const int firstSpecies = rnd.chance(4) ? 5 : rnd.between(1, 4);
            species.push_back(firstSpecies);
            // A second species of the other sex, so that each sex's live weight is one species'.
            static constexpr int kOtherSex[] = {0, 2, 1, 4, 3};  // BOI-VACA, NOVILHA-TOURO
            if (firstSpecies != 5 && rnd.chance(45)) species.push_back(kOtherSex[firstSpecies]);
            for (int s : species) {
                const auto& classes = classesOf[s];
                for (int c = 0, n = rnd.between(1, std::min(2, int(classes.size()))); c < n; ++c) {
                    const int cls = classes[(c + rnd.below(int(classes.size()))) % classes.size()];
                    const int heads = rnd.between(4, 40);
                    const bool weighed = !rnd.chance(1);
                    const double live = weighed ? cents(heads * rnd.real(380, 560)) : 0.0;
                    const double carcass = weighed ? cents(live * rnd.real(0.49, 0.57)) : 0.0;
                    // A rare line without typification (the version-4 statement leaves it out of
                    // the carcass).
                    const QVariant typ = rnd.chance(1)
                                             ? QVariant()
                                             : QVariant(rnd.chance(70) ? 1 : rnd.between(2, 4));
                    const bool perKg = QString::fromLatin1(companies[company - 1].unit) == u"KG";
                    // Price of the carcass ("M") and of the live animal ("V"), per arroba or per
                    // kg.
                    const double priceM = perKg ? rnd.real(19.0, 22.0) : rnd.real(285.0, 325.0);
                    const double priceV = priceM * 0.53;
                    preco.run({++lineId, thisLot, cls, typ, s, QStringLiteral("V"), heads,
                               cents(live * 1.01), live, cents(priceV)});
                    preco.run({++lineId, thisLot, cls, typ, s, QStringLiteral("M"), heads,
                               cents(carcass * 1.01), carcass, cents(priceM)});
                    if (kSpecies[s - 1].sex && *kSpecies[s - 1].sex == 'F')
                        liveFemale += live;
                    else
                        liveMale += live;
                    orderHeads += heads;
                    orderValue +=
                        (deadWeight ? carcass * priceM : live * priceV) / (perKg ? 1 : 15);
                }
            }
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

        if (!released) continue;
        // Settlements: sometimes one cancelled before the one that counts.
        const int settlements = rnd.chance(5) ? 2 : 1;
        for (int s = 0; s < settlements; ++s) {
            const bool cancelled = s + 1 < settlements;
            const int sid = ++settlementId;
            acerto.run({sid, orderId, property, date(orderDate.addDays(5)), cancelled ? 1 : 0,
                        funruralFree ? 0.0 : companies[company - 1].funrural});
            for (int l : orderLots) acertoLote.run({++settlementLotId, sid, l});
            if (rnd.chance(10)) acertoNota.run({++invoiceLinkId, sid, QVariant(), 0.0});
            const int invoice = ++invoiceId;
            nota.run({invoice, 50000 + invoice, 1000 + owner, date(orderDate.addDays(5)),
                      cents(orderValue),
                      rnd.chance(3) ? QVariant(QStringLiteral("D")) : QVariant()});
            const double icms = rnd.chance(50) ? 0.0 : rnd.chance(50) ? 7.0 : 12.0;
            acertoNota.run({++invoiceLinkId, sid, invoice, icms});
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
