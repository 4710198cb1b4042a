// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/help.h"

#include "toolkit/application.h"
#include "toolkit/paths.h"
#include "toolkit/screen.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyle>
#include <QTextBrowser>
#include <QTextFrame>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

namespace tk {

namespace {

// Margins, and a column no wider than a comfortable line.
constexpr int kMargin = 24;
constexpr int kLineLength = 72; // characters

} // namespace

// The page, in a readable column; the topic shown goes to the top of the
// view, also the last one, for the page ends in a view's height of space.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(15);
        setFont(f);
        document()->setDefaultFont(f);
        document()->setDefaultStyleSheet(
            QStringLiteral("h1 { font-size: 24px; color: #0a246a; }"
                           "h2 { font-size: 19px; color: #0a246a; margin-top: 20px; }"
                           "p, li, td { line-height: 130%; }"
                           "img { margin: 4px; }"));
    }

    // The page's pictures go by the names the page was given, and nothing
    // else is read: left to itself, the viewer would read whatever file a
    // name or a style names, to its end, a FIFO or /dev/zero too.
    void setPage(const QString& page, QHash<QString, QImage> pictures) {
        pictures_ = std::move(pictures);
        setHtml(page);
        fitColumn();
    }

    QVariant loadResource(int type, const QUrl& name) override {
        // Something, if only an empty value: for nothing at all, the document
        // would read the file itself.
        if (type == QTextDocument::ImageResource)
            return pictures_.value(name.toString());
        return QString();
    }

    void showAnchor(const QString& anchor) {
        anchor_ = anchor;
        scrollToIt();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QTextBrowser::resizeEvent(event);
        fitColumn();
        // A new width wraps the lines anew; the topic stays at the top
        // unless the reader has scrolled away from it.
        if (verticalScrollBar()->value() == scrolledTo_)
            scrollToIt();
    }

private:
    void fitColumn() {
        QTextFrame* root = document()->rootFrame();
        QTextFrameFormat format = root->frameFormat();
        const int column = fontMetrics().averageCharWidth() * kLineLength;
        const int side = std::max(kMargin, (viewport()->width() - column) / 2);
        const int bottom = std::max(kMargin, viewport()->height() - kMargin);
        if (int(format.leftMargin()) == side && int(format.bottomMargin()) == bottom)
            return;
        format.setLeftMargin(side);
        format.setRightMargin(side);
        format.setTopMargin(kMargin);
        format.setBottomMargin(bottom);
        root->setFrameFormat(format);
    }

    void scrollToIt() {
        if (anchor_.isEmpty())
            verticalScrollBar()->setValue(0);
        else
            scrollToAnchor(anchor_);
        scrolledTo_ = verticalScrollBar()->value();
    }

    QString anchor_;
    int scrolledTo_ = 0;
    QHash<QString, QImage> pictures_;
};

// The viewer: a small handbook window with Back, Forward and Contents over
// the page. Links within the page are its topics; each one followed is kept
// in the history, as is the topic asked for.
class HelpWindow : public QWidget {
public:
    HelpWindow() : browser(new HelpBrowser(this)) {
        // Closed, it only hides: it opens again as it was left, history and all.
        setWindowFlag(Qt::Window);
        auto* bar = new QToolBar(this);
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->setMovable(false);
        const HelpTexts& texts = Help::instance().texts();
        back = addAction(bar, texts.back, QStyle::SP_ArrowBack, QKeySequence(Qt::ALT | Qt::Key_Left),
                         [this] { go(at - 1); });
        forward = addAction(bar, texts.forward, QStyle::SP_ArrowForward,
                            QKeySequence(Qt::ALT | Qt::Key_Right), [this] { go(at + 1); });
        addAction(bar, texts.contents, QStyle::SP_DirHomeIcon, QKeySequence(Qt::ALT | Qt::Key_Home),
                  [this] { open(QStringLiteral("contents")); });
        // Esc and Ctrl+W close it, as they do most viewers.
        auto* closing = new QAction(this);
        closing->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
        QObject::connect(closing, &QAction::triggered, this, &QWidget::close);
        QWidget::addAction(closing);

        browser->setOpenLinks(false);
        browser->setFrameShape(QFrame::NoFrame);
        QObject::connect(browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            if (!url.fragment().isEmpty())
                open(url.fragment());
        });
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(bar);
        layout->addWidget(browser, 1);
        resize(kReadingWidth, kReadingHeight);
        updateButtons();
    }

    void setPage(const QString& page, QHash<QString, QImage> pictures) {
        if (page == shownPage)
            return;
        shownPage = page;
        browser->setPage(page, std::move(pictures));
        setWindowTitle(browser->documentTitle());
        history.clear();
        at = -1;
    }

    // Shows the anchor at the top of the page and makes it the newest step
    // of the history; an empty anchor is the top of the page.
    void open(const QString& anchor) {
        history.resize(std::size_t(at + 1));
        if (history.empty() || history.back() != anchor)
            history.push_back(anchor);
        go(int(history.size()) - 1);
    }

    HelpBrowser* browser;
    bool placed = false; // placed beside its owner once; then where the player left it

private:
    static constexpr int kReadingWidth = 680;
    static constexpr int kReadingHeight = 600;

    QAction* addAction(QToolBar* bar, const QString& text, QStyle::StandardPixmap icon,
                       const QKeySequence& key, std::function<void()> run) {
        QAction* a = bar->addAction(style()->standardIcon(icon), text);
        a->setShortcut(key);
        a->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
        QObject::connect(a, &QAction::triggered, this, std::move(run));
        return a;
    }

    void go(int step) {
        if (step < 0 || step >= int(history.size()))
            return;
        at = step;
        browser->showAnchor(history[std::size_t(at)]);
        updateButtons();
    }

    void updateButtons() {
        back->setEnabled(at > 0);
        forward->setEnabled(at + 1 < int(history.size()));
    }

    QAction* back;
    QAction* forward;
    QString shownPage;
    std::vector<QString> history;
    int at = -1;
};

namespace {
QPointer<HelpWindow> window;
} // namespace

Help& Help::instance() {
    static Help help;
    return help;
}

void Help::setFile(const QString& file) {
    file_ = file;
}

void Help::showContext(int context) {
    open(context);
}

void Help::showContents() {
    open(0);
}

QTextBrowser* Help::viewer() const {
    return window ? window->browser : nullptr;
}

QWidget* Help::viewerWindow() const {
    return window;
}

void Help::closeViewer() {
    delete window.data();
}

namespace {

// A help page as the viewer is given it: its markup checked, and each
// picture read by the game and named anew, or left out.
struct HelpPage {
    QString html;
    QHash<QString, QImage> pictures;
    std::optional<QString> refusal; // why there is no page, in the game's words
};

// A picture the page names, read when it keeps every rule; else null.
QImage helpPicture(const QString& folder, const QString& src, qint64& pixelsLeft) {
    const QUrl url(src.trimmed());
    const QString name = url.path(QUrl::FullyDecoded);
    // Only a relative name: no scheme (data:, file:), no host, no root.
    if (!url.isValid() || !url.isRelative() || !url.host().isEmpty() || name.isEmpty() ||
        QDir::isAbsolutePath(name))
        return {};
    // In the help's folder or below, also once links are followed.
    const QString file = QFileInfo(folder + QLatin1Char('/') + name).canonicalFilePath();
    if (file.isEmpty() || !file.startsWith(folder + QLatin1Char('/')))
        return {};
    FileBytes bytes = readRegularFile(file, kLargestHelpPicture);
    if (!bytes.ok())
        return {};
    QBuffer buffer(&bytes.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size from the header, before anything is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > kWidestHelpPicture ||
        size.height() > kWidestHelpPicture || qint64(size.width()) * size.height() > pixelsLeft)
        return {};
    QImage image = reader.read();
    if (image.isNull() || image.size() != size)
        return {};
    pixelsLeft -= qint64(size.width()) * size.height();
    return image;
}

bool isNameCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(':');
}

// Elements that hold nothing, and those an opening of the same kind closes
// (as Qt's reader closes them, when the same kind is the innermost one).
bool isEmptyElement(const QString& name) {
    static const QStringList names = {"img",   "br",    "hr",    "meta",     "link",   "input",
                                      "col",   "area",  "base",  "wbr",      "param",  "source",
                                      "embed", "frame", "track", "basefont", "isindex"};
    return names.contains(name);
}
// Whether an element opened inside `parent` is put there by Qt's reader, or
// further out: a paragraph or an item is no child of its like, a cell
// belongs in a row, a row in a table or its body, a term in a list.
bool fitsIn(const QString& name, const QString& parent) {
    if (name == QLatin1String("p") || name == QLatin1String("li"))
        return parent != name;
    if (name == QLatin1String("td") || name == QLatin1String("th"))
        return parent == QLatin1String("tr");
    if (name == QLatin1String("tr"))
        return parent == QLatin1String("table") || parent == QLatin1String("thead") ||
               parent == QLatin1String("tbody") || parent == QLatin1String("tfoot");
    if (name == QLatin1String("thead") || name == QLatin1String("tbody") || name == QLatin1String("tfoot") ||
        name == QLatin1String("caption"))
        return parent == QLatin1String("table");
    if (name == QLatin1String("dt"))
        return parent == QLatin1String("dl");
    if (name == QLatin1String("dd"))
        return parent == QLatin1String("dt") || parent == QLatin1String("dl");
    return true;
}

// Their contents are text, not markup.
bool holdsText(const QString& name) {
    return name == QLatin1String("style") || name == QLatin1String("script") ||
           name == QLatin1String("title") || name == QLatin1String("textarea");
}

// Reads the markup as Qt's reader nests it, or deeper where the two could
// differ, and rewrites every picture's name.
HelpPage preparePage(const QString& text, const QString& folder, const HelpTexts& texts) {
    HelpPage page;
    std::vector<QString> open; // the elements open, outermost first
    int elements = 0;
    qint64 pixelsLeft = kMostHelpPixels;
    const qsizetype n = text.size();
    qsizetype copied = 0; // text up to here is in page.html
    qsizetype i = 0;
    while ((i = text.indexOf(QLatin1Char('<'), i)) >= 0) {
        if (text.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = text.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (i + 1 < n && (text[i + 1] == QLatin1Char('!') || text[i + 1] == QLatin1Char('?'))) {
            const qsizetype end = text.indexOf(QLatin1Char('>'), i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const bool closing = i + 1 < n && text[i + 1] == QLatin1Char('/');
        const qsizetype nameStart = i + (closing ? 2 : 1);
        qsizetype at = nameStart;
        while (at < n && isNameCharacter(text[at]))
            ++at;
        if (at == nameStart || !text[nameStart].isLetter()) {
            ++i; // a '<' of the text
            continue;
        }
        const QString name = text.mid(nameStart, at - nameStart).toLower();
        // The attributes, up to the first '>' outside quotes; the picture's
        // name remembered where it stands.
        qsizetype srcFrom = -1, srcTo = -1;
        QString src;
        bool selfClosed = false;
        while (at < n && text[at] != QLatin1Char('>')) {
            if (text[at].isSpace()) {
                ++at;
                continue;
            }
            if (text[at] == QLatin1Char('/')) {
                selfClosed = at + 1 < n && text[at + 1] == QLatin1Char('>');
                ++at;
                continue;
            }
            const qsizetype attrStart = at;
            while (at < n && !text[at].isSpace() && text[at] != QLatin1Char('=') &&
                   text[at] != QLatin1Char('>'))
                ++at;
            const QString attr = text.mid(attrStart, at - attrStart).toLower();
            while (at < n && text[at].isSpace())
                ++at;
            if (at >= n || text[at] != QLatin1Char('='))
                continue;
            ++at;
            while (at < n && text[at].isSpace())
                ++at;
            const qsizetype valueFrom = at;
            QString value;
            if (at < n && (text[at] == QLatin1Char('"') || text[at] == QLatin1Char('\''))) {
                const QChar quote = text[at];
                const qsizetype end = text.indexOf(quote, at + 1);
                value = text.mid(at + 1, (end < 0 ? n : end) - at - 1);
                at = end < 0 ? n : end + 1;
            } else {
                while (at < n && !text[at].isSpace() && text[at] != QLatin1Char('>'))
                    ++at;
                value = text.mid(valueFrom, at - valueFrom);
            }
            if (attr == QLatin1String("src")) {
                srcFrom = valueFrom;
                srcTo = at;
                src = value;
                src.replace(QLatin1String("&amp;"), QLatin1String("&"));
            }
        }
        const qsizetype tagEnd = std::min(n, at + 1);
        if (closing) {
            const auto it = std::find(open.rbegin(), open.rend(), name);
            if (it != open.rend())
                open.erase(std::prev(it.base()), open.end());
            i = tagEnd;
            continue;
        }
        if (++elements > kMostHelpElements) {
            page.refusal = texts.tooManyElements.arg(kMostHelpElements);
            return page;
        }
        if (name == QLatin1String("img")) {
            page.html += text.mid(copied, i - copied);
            const QImage picture = srcFrom < 0 ? QImage() : helpPicture(folder, src, pixelsLeft);
            if (!picture.isNull()) {
                const QString key = QStringLiteral("krshln-help-picture:%1").arg(page.pictures.size());
                page.pictures.insert(key, picture);
                page.html += text.mid(i, srcFrom - i) + QLatin1Char('"') + key + QLatin1Char('"') +
                             text.mid(srcTo, tagEnd - srcTo);
            }
            copied = tagEnd;
            i = tagEnd;
            continue;
        }
        if (isEmptyElement(name) || selfClosed) {
            i = tagEnd;
            continue;
        }
        if (holdsText(name)) {
            const qsizetype end = text.indexOf(QLatin1String("</") + name, tagEnd, Qt::CaseInsensitive);
            i = end < 0 ? n : end;
            continue;
        }
        // Where Qt's reader puts it: the elements it does not fit in closed,
        // as far out as one it fits in (none closed when there is none,
        // which can only make the nesting seem deeper than Qt's).
        if (!open.empty() && !fitsIn(name, open.back())) {
            auto fits = open.rbegin();
            if (name == QLatin1String("p") || name == QLatin1String("li"))
                fits = std::next(fits);
            else
                fits = std::find_if(open.rbegin(), open.rend(),
                                    [&name](const QString& parent) { return fitsIn(name, parent); });
            if (fits != open.rend())
                open.erase(fits.base(), open.end());
        }
        open.push_back(name);
        if (int(open.size()) > kDeepestHelpNesting) {
            page.refusal = texts.tooDeep.arg(kDeepestHelpNesting);
            return page;
        }
        i = tagEnd;
    }
    page.html += text.mid(copied);
    return page;
}

// The page of a help file, or the reason there is none: the file cannot be
// read, is no regular file, far too large, not UTF-8 text, no HTML page, or
// one nested too deeply.
HelpPage readHelpPage(const QString& path, const HelpTexts& texts) {
    HelpPage page;
    const FileBytes file = readRegularFile(path, kLargestHelpFile);
    switch (file.refusal) {
    case FileRefusal::None:
        break;
    case FileRefusal::CannotOpen:
        page.refusal = file.error == ENOENT
                           ? texts.missing
                           : texts.unreadable.arg(QString::fromLocal8Bit(std::strerror(file.error)));
        return page;
    case FileRefusal::ReadFailed:
        page.refusal = texts.unreadable.arg(QString::fromLocal8Bit(std::strerror(file.error)));
        return page;
    case FileRefusal::Directory:
        page.refusal = texts.directory;
        return page;
    case FileRefusal::Fifo:
        page.refusal = texts.fifo;
        return page;
    case FileRefusal::Device:
        page.refusal = texts.device;
        return page;
    case FileRefusal::Socket:
        page.refusal = texts.socket;
        return page;
    case FileRefusal::OtherKind:
        page.refusal = texts.otherKind;
        return page;
    case FileRefusal::TooLarge:
        page.refusal = texts.tooLarge.arg(kLargestHelpFile >> 20);
        return page;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(file.bytes);
    if (utf8.hasError() || !text.contains(QLatin1String("<html"), Qt::CaseInsensitive)) {
        page.refusal = texts.notAPage;
        return page;
    }
    QString folder = QFileInfo(path).canonicalPath();
    return preparePage(text, folder, texts);
}

} // namespace

namespace {

// Beside the window it was asked from (right, else left), else over it; and
// always inside the screen's available area.
void placeBeside(QWidget* viewer, const QWidget* anchor) {
    const QRect area = Screen::instance().availableGeometry();
    constexpr int kGap = 8;
    viewer->resize(viewer->size().boundedTo(area.size() - QSize(2 * kGap, 4 * kGap)));
    const QSize size = viewer->frameGeometry().size();
    QPoint at = area.center() - QPoint(size.width() / 2, size.height() / 2);
    if (anchor) {
        const QRect a = anchor->frameGeometry();
        if (a.right() + kGap + size.width() <= area.right())
            at = QPoint(a.right() + kGap, a.top());
        else if (a.left() - kGap - size.width() >= area.left())
            at = QPoint(a.left() - kGap - size.width(), a.top());
        else
            at = QPoint(a.left() + (a.width() - size.width()) / 2, a.top() + 4 * kGap);
    }
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    viewer->move(at);
}

} // namespace

void Help::open(int context) {
    requests_.push_back({file_, context});
    const QString path = localPath(file_);
    HelpPage page = readHelpPage(path, texts_);
    if (page.refusal) {
        // Like the platform's viewer: a box that names the file, and the game goes on.
        Application::instance().showMessage(
            texts_.cannotOpen.arg(QFileInfo(path).absoluteFilePath(), *page.refusal));
        return;
    }
    // Asked for from a modal dialog, the viewer belongs to that dialog, or
    // the dialog's modality would leave it frozen until the dialog closes.
    QWidget* owner = QApplication::activeModalWidget();
    if (window && window->parentWidget() != owner) {
        window->setParent(owner, window->windowFlags() | Qt::Window);
        window->placed = false;
    }
    if (!window) {
        window = new HelpWindow;
        window->setParent(owner, window->windowFlags() | Qt::Window);
    }
    window->setPage(page.html, std::move(page.pictures));
    window->open(context == 0 ? QString() : QStringLiteral("context-%1").arg(context));
    if (!window->isVisible() && !window->placed) {
        placeBeside(window, owner ? owner : QApplication::activeWindow());
        window->placed = true;
    }
    window->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window->raise();
    window->activateWindow();
}

} // namespace tk
