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
// Qt lays out nested markup, tables above all, in a time that grows with
// each level, and recurses as deep as the page nests: a page that nests
// deeper, or has more elements, is refused as a damaged help file.
constexpr int kDeepestHelpNesting = 32;
constexpr int kMostHelpElements = 5000;
// Pictures are read by the game, only from the help's own folder (or one
// below it), only regular files, each of at most this size in bytes and in
// pixels, and all of a page's together of at most kMostHelpPixels: a
// picture that breaks a rule is left out, and the page still shows.
constexpr qint64 kLargestHelpPicture = 4 * 1024 * 1024;
constexpr int kWidestHelpPicture = 4096; // pixels, either way
constexpr qint64 kMostHelpPixels = 16 * 1024 * 1024;

// What the viewer says, in the words the game gives it (these stand in
// until it does).
struct HelpTexts {
    // The viewer's buttons.
    QString back = QStringLiteral("Back");
    QString forward = QStringLiteral("Forward");
    QString contents = QStringLiteral("Contents");
    // The box when the help cannot be shown: %1 the file, %2 the reason.
    QString cannotOpen = QStringLiteral("Cannot open the help file %1: %2.");
    // The reasons.
    QString missing = QStringLiteral("there is no such file");
    QString unreadable = QStringLiteral("%1"); // the system's text
    QString directory = QStringLiteral("it is a folder, not a file");
    QString fifo = QStringLiteral("it is a named pipe, not a file");
    QString device = QStringLiteral("it is a device, not a file");
    QString socket = QStringLiteral("it is a socket, not a file");
    QString otherKind = QStringLiteral("it is not a file");
    QString tooLarge = QStringLiteral("it is larger than %1 MB"); // the bound
    QString notAPage = QStringLiteral("it is no help page");
    QString tooDeep = QStringLiteral("its markup nests deeper than %1 levels"); // the bound
    QString tooManyElements = QStringLiteral("it has more than %1 elements");   // the bound
};

struct HelpRequest {
    QString file;
    int context = 0; // 0: the contents
    bool operator==(const HelpRequest&) const = default;
};

class Help {
public:
    static Help& instance();

    void setTexts(const HelpTexts& texts) { texts_ = texts; }
    const HelpTexts& texts() const { return texts_; }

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
    HelpTexts texts_;
    std::vector<HelpRequest> requests_;
};

} // namespace tk
