// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/toolkit_fixture.h"

#include "toolkit/screen.h"

#include <QApplication>
#include <QKeyEvent>

namespace tktest {

// Gives each test a reset application on a virtual clock and stands in for the person at the
// keyboard. SetUp installs a modal answerer that takes functions from the front of the answers
// queue, and TearDown fails the test if some are left over. The free functions send key events
// straight to a widget, or wrap plain values into form stream nodes and properties.
void ToolkitTest::SetUp() {
    auto& app = tk::Application::instance();
    app.reset();
    tk::Clock::setCurrent(&clock);
    app.setHeadless(true);
    app.setModalAnswerer([this](tk::Form& form) {
        if (answers.empty())
            throw tk::HeadlessError(("unexpected modal form " + form.name()).toStdString());
        // Taken off the queue before it runs, because the answer may itself open another modal
        // form, which must get the next one.
        auto answer = std::move(answers.front());
        answers.pop_front();
        answer(form);
    });
}

void ToolkitTest::TearDown() {
    tk::Application::instance().reset();
    tk::Screen::instance().clearSizeOverride();
    tk::Clock::setCurrent(nullptr);
    EXPECT_TRUE(answers.empty()) << answers.size() << " modal answers were never used";
}

void ToolkitTest::answerModal(std::function<void(tk::Form&)> answer) {
    answers.push_back(std::move(answer));
}

const std::vector<tk::ShownMessage>& ToolkitTest::messages() const {
    return tk::Application::instance().messages();
}

bool ToolkitTest::advanceUntil(qint64 maxMs, const std::function<bool()>& done) {
    // The condition is tested before each step and once more after the last, so a maxMs of 0 still
    // tests it once.
    for (qint64 i = 0; i < maxMs; ++i) {
        if (done())
            return true;
        clock.advance(1);
    }
    return done();
}

QWidget* keyTarget() {
    // Activation and focus changes arrive as window-system events; a player's
    // key comes after them.
    QCoreApplication::processEvents();
    if (QWidget* w = QApplication::focusWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    tk::Form* main = tk::Application::instance().mainForm();
    return main ? main->widget() : nullptr;
}

namespace {

QString keyText(int key) {
    if (key == Qt::Key_Space)
        return QStringLiteral(" ");
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QStringLiteral("\r");
    if (key == Qt::Key_Escape)
        return QStringLiteral("\x1b");
    // Letters come out in lower case, as without Shift: Key_D is 3 past Key_A and gives "d".
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(key - Qt::Key_A + 'a');
    return {};
}

void send(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    // Looked up anew for each event, so when a press moves the focus and no target was given, the
    // release goes to the newly focused widget.
    if (!target)
        target = keyTarget();
    if (!target)
        throw std::logic_error("no widget takes the key");
    // Text goes along only without modifiers; a shortcut such as Ctrl+A carries the key code
    // alone.
    QKeyEvent event(type, key, modifiers, modifiers == Qt::NoModifier ? keyText(key) : QString(), autoRepeat);
    QApplication::sendEvent(target, &event);
}

} // namespace

void pressKey(int qtKey, Qt::KeyboardModifiers modifiers, QWidget* target) {
    send(target, QEvent::KeyPress, qtKey, modifiers, false);
    send(target, QEvent::KeyRelease, qtKey, modifiers, false);
}

void holdKey(int qtKey, int repeats, QWidget* target) {
    // Each repeat is a release and a press, both marked as auto-repeat. Two repeats make six
    // events, and only the first press and the last release are unmarked.
    send(target, QEvent::KeyPress, qtKey, Qt::NoModifier, false);
    for (int i = 0; i < repeats; ++i) {
        send(target, QEvent::KeyRelease, qtKey, Qt::NoModifier, true);
        send(target, QEvent::KeyPress, qtKey, Qt::NoModifier, true);
    }
    send(target, QEvent::KeyRelease, qtKey, Qt::NoModifier, false);
}

tk::stream::Node node(const QString& className, const QString& name,
                      std::vector<tk::stream::Property> properties, std::vector<tk::stream::Node> children) {
    return tk::stream::Node{className, name, std::move(properties), std::move(children)};
}

tk::stream::Property prop(const QString& name, int value) {
    return {name, tk::stream::Value::ofInt(value)};
}

tk::stream::Property prop(const QString& name, const char* text) {
    return {name, tk::stream::Value::ofString(QString::fromUtf8(text))};
}

tk::stream::Property ident(const QString& name, const QString& value) {
    return {name, tk::stream::Value::ofIdent(value)};
}

tk::stream::Property flag(const QString& name, bool value) {
    return {name, tk::stream::Value::ofBool(value)};
}

tk::stream::Property set(const QString& name, QStringList names) {
    return {name, tk::stream::Value::ofSet(std::move(names))};
}

} // namespace tktest
