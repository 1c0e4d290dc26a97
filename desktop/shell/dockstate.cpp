#include "desktop/shell/dockstate.h"

#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <vector>

namespace iw::desktop::shell {

namespace {

const QLatin1StringView kArea("Area");
const QLatin1StringView kWidget("Widget");
const QLatin1StringView kName("Name");
const QLatin1StringView kClosed("Closed");
const QLatin1StringView kCurrent("Current");

// The open dock each area brings forward, by the areas' order in the
// layout; empty for an area with none open. False when the layout is not
// well-formed.
bool frontDocks(const QByteArray &xml, const QStringList &shown, std::vector<QString> &front)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == kArea) {
            front.emplace_back();
        } else if (reader.name() == kWidget && !front.empty()) {
            const QString name = reader.attributes().value(kName).toString();
            // The last by name: the area's front is then the one the
            // library leaves in front after showing the docks one by one in
            // the order of its map of docks, so a layout made here is the
            // same as one made by showing them.
            if (shown.contains(name) && (front.back().isEmpty() || front.back() < name))
                front.back() = name;
        }
    }
    return !reader.hasError();
}

} // namespace

QByteArray dockStateShowingOnly(const QByteArray &state, const QStringList &shown)
{
    // The library compresses its layouts unless told not to, and reads both.
    const bool compressed = !state.startsWith("<?xml");
    const QByteArray xml = compressed ? qUncompress(state) : state;
    std::vector<QString> front;
    if (xml.isEmpty() || !frontDocks(xml, shown, front))
        return {};

    QByteArray rewritten;
    QXmlStreamReader reader(xml);
    QXmlStreamWriter writer(&rewritten);
    std::size_t area = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() != QXmlStreamReader::StartElement
            || (reader.name() != kArea && reader.name() != kWidget)) {
            writer.writeCurrentToken(reader);
            continue;
        }
        const bool isArea = reader.name() == kArea;
        const QString &areaFront = isArea ? front.at(area++) : QString();
        const bool open = !isArea && shown.contains(reader.attributes().value(kName).toString());
        writer.writeStartElement(reader.name().toString());
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            if (isArea && attribute.name() == kCurrent && !areaFront.isEmpty())
                writer.writeAttribute(attribute.name().toString(), areaFront);
            else if (!isArea && attribute.name() == kClosed)
                writer.writeAttribute(attribute.name().toString(), open ? QStringLiteral("0") : QStringLiteral("1"));
            else
                writer.writeAttribute(attribute);
        }
    }
    if (reader.hasError())
        return {};
    return compressed ? qCompress(rewritten, 9) : rewritten;
}

} // namespace iw::desktop::shell
