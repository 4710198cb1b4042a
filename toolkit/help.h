// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help viewer: the game's help file (HTML whose topics are anchors
// "context-<number>", the contents "contents") shown in a window of its own.

#include <QString>
#include <QtGlobal>

#include <vector>

class QTextBrowser;
class QWidget;

namespace tk {

// A help page is kilobytes; a file far larger is refused as no help file,
// before it is read, rather than holding the game up while it loads.
constexpr qint64 kLargestHelpFile = 4 * 1024 * 1024;

struct HelpRequest {
    QString file;
    int context = 0; // 0: the contents
    bool operator==(const HelpRequest&) const = default;
};

class Help {
public:
    static Help& instance();

    // The file name as the game writes it (backslashes allowed).
    QString file() const { return file_; }
    void setFile(const QString& file);

    // Opens the viewer at the topic with this context number.
    void showContext(int context);
    // Opens the viewer at the contents.
    void showContents();

    // Every request since the last clear, for tests.
    const std::vector<HelpRequest>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    // The viewer's page and its window, null until first opened. Opened
    // from a modal dialog, the window belongs to that dialog, so it takes
    // the player's input while the dialog stays open.
    QTextBrowser* viewer() const;
    QWidget* viewerWindow() const;
    void closeViewer();

private:
    Help() = default;
    void open(int context);
    QString file_;
    std::vector<HelpRequest> requests_;
};

} // namespace tk
