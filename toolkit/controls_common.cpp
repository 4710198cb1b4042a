// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls_common.h"

#include "toolkit/application.h"

#include <QWidget>

namespace tk {

namespace {
// Dynamic property by which stackAsGraphic recognises widgets it has already been given.
const char* const kGraphicMark = "tkGraphicControl";
}

void runUserAction(const std::function<void()>& action) {
    Application::instance().guard(action);
}

void runUserHandler(const Handler& handler, Component* sender) {
    if (handler)
        runUserAction([&] { handler(sender); });
}

// Returns the position of the matching name: with tsNone, tsAuto, tsManual the text tsAuto gives
// 1. The comparison is case-sensitive, and callers rely on the order of their list.
int enumValue(const QString& path, const stream::Value& value, std::initializer_list<const char*> names) {
    if (value.type != stream::ValueType::Ident)
        throw PropertyError(QStringLiteral("%1 takes an identifier").arg(path).toStdString());
    int i = 0;
    for (const char* name : names) {
        if (value.text == QLatin1String(name))
            return i;
        ++i;
    }
    throw PropertyError(QStringLiteral("unsupported %1 %2").arg(path, value.text).toStdString());
}

DrawMode drawModeFromValue(const QString& path, const stream::Value& value) {
    return enumValue(path, value, {"dmOpaque", "dmBlend"}) == 0 ? DrawMode::Opaque : DrawMode::Blend;
}

void requireIdent(const QString& path, const stream::Value& value, const char* expected) {
    enumValue(path, value, {expected});
}

ModalResult modalResultFromValue(const QString& path, const stream::Value& value) {
    static const std::initializer_list<const char*> names = {"mrNone",  "mrOk",     "mrCancel", "mrAbort",
                                                             "mrRetry", "mrIgnore", "mrYes",    "mrNo"};
    int v = 0;
    if (value.type == stream::ValueType::Ident)
        v = enumValue(path, value, names);
    else if (value.isInteger())
        v = value.integer;
    else
        throw PropertyError(QStringLiteral("wrong value type for %1").arg(path).toStdString());
    // A name's position in the list is its number, so mrRetry and a plain 4 both arrive here as 4.
    // mrAbort (3) and mrIgnore (5) are known names but still end in the default branch and throw.
    switch (v) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 6:
    case 7:
        return ModalResult(v);
    default:
        throw PropertyError(QStringLiteral("unsupported modal result for %1").arg(path).toStdString());
    }
}

void stackAsGraphic(QWidget* widget) {
    widget->setProperty(kGraphicMark, true);
    QWidget* parent = widget->parentWidget();
    if (!parent)
        return;
    // children() runs from the bottom of the stack to the top, so the first unmarked sibling is
    // the lowest windowed one. Going directly under it lands above graphics placed earlier: label,
    // button, new becomes label, new, button.
    for (QObject* o : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(o);
        if (sibling && sibling != widget && !sibling->property(kGraphicMark).toBool()) {
            widget->stackUnder(sibling);
            return;
        }
    }
}

} // namespace tk
