// SPDX-License-Identifier: GPL-3.0-or-later
#include "header.h"

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace formc {

namespace {

// Generates the text of a C++ header from a form tree. formHeader() gathers the form's components
// and event handlers into one Collected, then writes the members, the pure virtual handlers, the
// constructor that registers them and bindComponents() from those lists. The checks come before or
// during the walk, so bad input throws before any text is made. A fixed table ties each stream
// class to its C++ type and to the header the output must include.
struct ComponentType {
    const char* streamClass;
    const char* type;
    const char* header;
};

// The toolkit's type for each class a stream may create (see toolkit/registry_*.cpp).
const ComponentType kTypes[] = {
    {"TButton", "tk::Button", "toolkit/controls.h"},
    {"TBitBtn", "tk::BitBtn", "toolkit/controls.h"},
    {"TLabel", "tk::Label", "toolkit/controls.h"},
    {"TStaticText", "tk::StaticText", "toolkit/controls.h"},
    {"TPanel", "tk::Panel", "toolkit/controls.h"},
    {"TBevel", "tk::Bevel", "toolkit/controls.h"},
    {"TRadioButton", "tk::RadioButton", "toolkit/controls.h"},
    {"TCheckBox", "tk::CheckBox", "toolkit/controls.h"},
    {"TTrackBar", "tk::TrackBar", "toolkit/controls.h"},
    {"TSpinEdit", "tk::SpinEdit", "toolkit/controls.h"},
    {"TProgressBar", "tk::ProgressBar", "toolkit/controls.h"},
    {"TImage", "tk::Image", "toolkit/controls.h"},
    {"TImage32", "tk::ImageView", "toolkit/imageview.h"},
    {"TMediaPlayer", "tk::MediaPlayer", "toolkit/mediaplayer.h"},
    {"TTimer", "tk::Timer", "toolkit/timer.h"},
    {"TMainMenu", "tk::MainMenu", "toolkit/menu.h"},
    {"TMenuItem", "tk::MenuItem", "toolkit/menu.h"},
    {"TApplicationEvents", "tk::ApplicationEvents", "toolkit/application.h"},
};

// Matches the class name exactly, case included. The result points into the static table, so it
// stays valid for the whole run; null means the class has no entry, which collect() reports as an
// error.
const ComponentType* typeOf(const QString& streamClass) {
    for (const ComponentType& t : kTypes)
        if (streamClass == QLatin1String(t.streamClass))
            return &t;
    return nullptr;
}

// A CloseQuery handler takes a bool& besides the sender, so the two kinds need different
// declarations and bindings.
enum class Signature { Notify, CloseQuery };

// `type` points into kTypes and is not null, since collect() checks it before adding a member.
struct Member {
    QString name;
    const ComponentType* type;
};

// There is one entry per handler name, however many events name it.
struct HandlerUse {
    QString name;
    Signature signature;
};

// Both lists keep the order of the walk, which becomes the order of the declarations written.
struct Collected {
    std::vector<Member> members;
    std::vector<HandlerUse> handlers;
};

[[noreturn]] void fail(const QString& source, const QString& what) {
    throw std::runtime_error((source + QStringLiteral(": ") + what).toStdString());
}

// Takes ASCII letters, digits and underscores, with no digit in front: Button1 passes, 1Button and
// an empty name do not. The test against 128 is needed because isLetterOrNumber() also accepts
// letters of other scripts.
bool isIdentifier(const QString& name) {
    if (name.isEmpty() || name[0].isDigit())
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}

void collectHandlers(const tk::stream::Node& node, const QString& source, Collected& out) {
    for (const tk::stream::Property& p : node.properties) {
        // An event is a property that starts with On and holds an identifier; one with another
        // type of value is passed over.
        if (!p.name.startsWith(QLatin1String("On")) || p.value.type != tk::stream::ValueType::Ident)
            continue;
        const Signature signature =
            p.name == QLatin1String("OnCloseQuery") ? Signature::CloseQuery : Signature::Notify;
        const QString& name = p.value.text;
        if (!isIdentifier(name))
            fail(source, QStringLiteral("%1.%2 names no C++ function: %3").arg(node.name, p.name, name));
        bool known = false;
        for (const HandlerUse& h : out.handlers)
            if (h.name == name) {
                // A name gets one declaration, so its events must agree on the parameters. If
                // OnClick and OnCloseQuery both name DoIt, whichever is met second throws.
                if (h.signature != signature)
                    fail(source, QStringLiteral("handler %1 is named by events of two kinds").arg(name));
                known = true;
            }
        if (!known)
            out.handlers.push_back({name, signature});
    }
}

// Works depth first: a component is listed, then its handlers, then its children. `names` is
// shared by the whole walk, so a name must be unique in the form and not just among siblings.
void collect(const tk::stream::Node& node, const QString& source, Collected& out, std::set<QString>& names) {
    for (const tk::stream::Node& child : node.children) {
        const ComponentType* type = typeOf(child.className);
        if (!type)
            fail(source, QStringLiteral("component %1 of unknown class %2").arg(child.name, child.className));
        if (!isIdentifier(child.name))
            fail(source, QStringLiteral("component name %1 is no C++ name").arg(child.name));
        // The loader finds components by name in any case.
        if (!names.insert(child.name.toLower()).second)
            fail(source, QStringLiteral("two components are named %1").arg(child.name));
        out.members.push_back({child.name, type});
        collectHandlers(child, source, out);
        collect(child, source, out, names);
    }
}

QString declaration(const HandlerUse& h) {
    return h.signature == Signature::CloseQuery
               ? QStringLiteral("virtual void %1(tk::Component* Sender, bool& CanClose) = 0;").arg(h.name)
               : QStringLiteral("virtual void %1(tk::Component* Sender) = 0;").arg(h.name);
}

// One arg() fills every %1. The lambda makes its virtual call only when it runs, so although the
// base constructor registers it, a later event reaches the derived class's override.
QString binding(const HandlerUse& h) {
    return h.signature == Signature::CloseQuery
               ? QStringLiteral(
                     "addCloseQueryHandler(QStringLiteral(\"%1\"), [this](tk::Component* sender, bool& "
                     "canClose) { %1(sender, canClose); });")
                     .arg(h.name)
               : QStringLiteral(
                     "addHandler(QStringLiteral(\"%1\"), [this](tk::Component* sender) { %1(sender); });")
                     .arg(h.name);
}

} // namespace

QString formHeader(const tk::stream::Node& root, const QString& source) {
    if (!isIdentifier(root.className))
        fail(source, QStringLiteral("form class %1 is no C++ name").arg(root.className));
    Collected found;
    // Starting with the form's own name keeps a component from taking it, in any case of letters.
    std::set<QString> names{root.name.toLower()};
    // The form itself becomes no member, but its events need handlers too, so they are gathered
    // here, ahead of the components' own.
    collectHandlers(root, source, found);
    collect(root, source, found, names);

    // The set drops repeats and sorts the headers; form.h is needed even without components, for
    // the base class.
    std::set<QString> includes{QStringLiteral("toolkit/form.h")};
    for (const Member& m : found.members)
        includes.insert(QString::fromLatin1(m.type->header));

    QString out;
    // Only the part of `source` after the last slash is written, so the text does not depend on
    // the source's directory.
    out += QStringLiteral("// SPDX-License-Identifier: GPL-3.0-or-later\n#pragma once\n// Made by formc from "
                          "%1 on every build; change the form source instead.\n\n")
               .arg(source.section(QLatin1Char('/'), -1));
    for (const QString& header : includes)
        out += QStringLiteral("#include \"%1\"\n").arg(header);
    out += QStringLiteral("\nnamespace ui {\n\n");
    out += QStringLiteral("// %1's components and the handlers its events name.\n").arg(root.name);
    out += QStringLiteral("class %1 : public tk::Form {\npublic:\n").arg(root.className);
    for (const Member& m : found.members)
        out += QStringLiteral("    %1* %2 = nullptr;\n").arg(QString::fromLatin1(m.type->type), m.name);
    if (!found.handlers.empty())
        out += QLatin1Char('\n');
    for (const HandlerUse& h : found.handlers)
        out += QStringLiteral("    ") + declaration(h) + QLatin1Char('\n');
    out += QStringLiteral("\nprotected:\n    %1() {\n").arg(root.className);
    for (const HandlerUse& h : found.handlers)
        out += QStringLiteral("        ") + binding(h) + QLatin1Char('\n');
    out += QStringLiteral("    }\n\n    void bindComponents() final {\n");
    // A TButton named Ok gives Ok = &get<tk::Button>(QStringLiteral("Ok")); until bindComponents()
    // runs, the members are null.
    for (const Member& m : found.members)
        out += QStringLiteral("        %1 = &get<%2>(QStringLiteral(\"%1\"));\n")
                   .arg(m.name, QString::fromLatin1(m.type->type));
    out += QStringLiteral("    }\n};\n\n} // namespace ui\n");
    return out;
}

} // namespace formc
