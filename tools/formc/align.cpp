// SPDX-License-Identifier: GPL-3.0-or-later
#include "align.h"

#include "toolkit/formtext.h"

#include <vector>

namespace formc {

namespace {

using tk::stream::Node;
using tk::stream::Property;
using tk::stream::ValueType;

// Every property, in the order the stream holds them.
template <typename N, typename P> void collect(N& node, std::vector<P*>& out) {
    for (auto& p : node.properties)
        out.push_back(&p);
    for (auto& child : node.children)
        collect(child, out);
}

int integerBytes(ValueType type) {
    return type == ValueType::Int8 ? 1 : type == ValueType::Int16 ? 2 : 4;
}

struct Widening {
    Property* property;
    ValueType to;
};

// Integers among `integers`, the nearest to the sprite first, whose wider
// types add exactly `need` bytes.
bool choose(const std::vector<Property*>& integers, std::size_t i, int need, std::vector<Widening>& picks) {
    if (need == 0)
        return true;
    if (i == integers.size())
        return false;
    Property* p = integers[integers.size() - 1 - i];
    for (const ValueType to : {ValueType::Int16, ValueType::Int32}) {
        const int grows = integerBytes(to) - integerBytes(p->value.type);
        if (grows <= 0 || grows > need)
            continue;
        picks.push_back({p, to});
        if (choose(integers, i + 1, need - grows, picks))
            return true;
        picks.pop_back();
    }
    return choose(integers, i + 1, need, picks);
}

bool isSprite(const Property& p) {
    return p.value.type == ValueType::Binary &&
           tk::formtext::pictureKindOf(p.name, p.value.bytes) == tk::formtext::PictureKind::Sprite;
}

} // namespace

QByteArray writeAligned(Node& root) {
    std::vector<Property*> properties;
    collect(root, properties);
    // Where the stream is settled: what comes before a sprite handled
    // already must not move it again.
    std::size_t settled = 0;
    for (;;) {
        const QByteArray bytes = tk::stream::write(root);
        // Read back in place, each binary value shows where it lies.
        const Node placed = tk::stream::readInPlace(bytes, QStringLiteral("stream"));
        std::vector<const Property*> at;
        collect(placed, at);
        bool moved = false;
        for (std::size_t i = settled; i < properties.size() && !moved; ++i) {
            if (!isSprite(*properties[i]))
                continue;
            const qsizetype pixels = at[i]->value.bytes.constData() - bytes.constData() + 8;
            if (const int need = int((4 - pixels % 4) % 4); need != 0) {
                constexpr std::size_t kNearest = 8; // enough: every component has a few
                std::vector<Property*> integers;
                for (std::size_t j = settled; j < i; ++j)
                    if (properties[j]->value.isInteger())
                        integers.push_back(properties[j]);
                if (integers.size() > kNearest)
                    integers.erase(integers.begin(), integers.end() - kNearest);
                std::vector<Widening> picks;
                if (choose(integers, 0, need, picks)) {
                    for (const Widening& w : picks)
                        w.property->value.type = w.to;
                    moved = true;
                }
            }
            settled = i + 1;
        }
        if (!moved)
            return bytes;
    }
}

} // namespace formc
