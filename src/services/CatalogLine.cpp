#include "CatalogLine.h"

#include <QRegularExpression>

#include "CatalogError.h"

namespace services {

QString CatalogLine::required(const QString& key) const {
    if (!fields.contains(key)) fail(QStringLiteral("%1 needs %2=").arg(keyword, key));
    return fields.value(key);
}

void CatalogLine::fail(const QString& message) const {
    throw CatalogError(resource, number, message);
}

std::vector<CatalogLine> splitCatalog(const QString& resource, const QString& text,
                                      const QHash<QString, QStringList>& allowedKeys,
                                      const QStringList& unnamed) {
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    std::vector<CatalogLine> lines;
    const QStringList rows = text.split(u'\n');
    for (int i = 0; i < rows.size(); ++i) {
        const QString row = rows.at(i).trimmed();
        if (row.isEmpty() || row.startsWith(u'#')) continue;
        CatalogLine line;
        line.resource = resource;
        line.number = i + 1;
        QStringList tokens = row.split(blanks, Qt::SkipEmptyParts);
        line.keyword = tokens.takeFirst();
        const auto allowed = allowedKeys.constFind(line.keyword);
        if (allowed == allowedKeys.cend())
            line.fail(QStringLiteral("unknown record '%1'").arg(line.keyword));
        if (!unnamed.contains(line.keyword)) {
            if (tokens.isEmpty() || tokens.first().contains(u'='))
                line.fail(QStringLiteral("%1 needs a name").arg(line.keyword));
            line.name = tokens.takeFirst();
        }
        for (const QString& token : tokens) {
            const qsizetype eq = token.indexOf(u'=');
            if (eq <= 0) line.fail(QStringLiteral("'%1' is not key=value").arg(token));
            const QString key = token.left(eq);
            if (!allowed->contains(key))
                line.fail(QStringLiteral("%1 takes no %2=").arg(line.keyword, key));
            if (line.fields.contains(key)) line.fail(QStringLiteral("%1= given twice").arg(key));
            line.fields.insert(key, token.mid(eq + 1));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace services
