// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every toolkit-driven test shares: a virtual clock, headless modal
// windows answered by the test, the record of messages, and a player's keys.

#include "toolkit/application.h"
#include "toolkit/clock.h"
#include "toolkit/form.h"
#include "toolkit/formstream.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tktest {

// Records which handlers ran, in order.
struct Log {
    std::vector<std::string> entries;
    tk::Handler record(const std::string& name) {
        return [this, name](tk::Component*) { entries.push_back(name); };
    }
    // The entries, a space between two.
    std::string joined() const {
        std::string s;
        for (const auto& e : entries)
            s += (s.empty() ? "" : " ") + e;
        return s;
    }
};

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The next ShowModal is handed to the first queued answer; a ShowModal
    // with none queued fails the test.
    void answerModal(std::function<void(tk::Form&)> answer);
    // Every message box (text, caption, icon) shown so far in this test.
    const std::vector<tk::ShownMessage>& messages() const;

    void advance(qint64 ms) { clock.advance(ms); }
    // Advances one millisecond at a time until `done` holds; false when
    // `maxMs` passed first.
    bool advanceUntil(qint64 maxMs, const std::function<bool()>& done);

    tk::VirtualClock clock{100000};
    std::deque<std::function<void(tk::Form&)>> answers;
};

// Where a player's key goes: the focused widget, else the active window,
// else the main form's window (pending window-system events are handled first).
QWidget* keyTarget();
// One press and release, as a keyboard sends them.
void pressKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* target = nullptr);
// A key held down: the press, `repeats` auto-repeated presses, the release.
void holdKey(int qtKey, int repeats, QWidget* target = nullptr);

// Form streams built in code for tests.
tk::stream::Node node(const QString& className, const QString& name,
                      std::vector<tk::stream::Property> properties = {},
                      std::vector<tk::stream::Node> children = {});
tk::stream::Property prop(const QString& name, int value);
tk::stream::Property prop(const QString& name, const char* text);      // a string
tk::stream::Property ident(const QString& name, const QString& value); // an identifier
tk::stream::Property flag(const QString& name, bool value);
tk::stream::Property set(const QString& name, QStringList names);

} // namespace tktest
