// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/help.h"

#include "toolkit/application.h"
#include "toolkit/paths.h"
#include "toolkit/screen.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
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
#include <functional>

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

    void setPage(const QString& page) {
        setHtml(page);
        fitColumn();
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
        back = addAction(bar, QStringLiteral("Назад"), QStyle::SP_ArrowBack,
                         QKeySequence(Qt::ALT | Qt::Key_Left), [this] { go(at - 1); });
        forward = addAction(bar, QStringLiteral("Вперёд"), QStyle::SP_ArrowForward,
                            QKeySequence(Qt::ALT | Qt::Key_Right), [this] { go(at + 1); });
        addAction(bar, QStringLiteral("Содержание"), QStyle::SP_DirHomeIcon,
                  QKeySequence(Qt::ALT | Qt::Key_Home), [this] { open(QStringLiteral("contents")); });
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

    void setPage(const QString& page, const QString& folder) {
        if (page == shownPage)
            return;
        shownPage = page;
        browser->document()->setBaseUrl(QUrl::fromLocalFile(folder + QLatin1Char('/')));
        browser->setPage(page);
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

// The page of a help file, or nothing when the file cannot be read or is no
// help file at all (empty, far too large, not UTF-8 text, no HTML page in it).
QString readHelpPage(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kLargestHelpFile)
        return {};
    // Read no further than the bound: a file may grow, or not know its size.
    const QByteArray bytes = f.read(kLargestHelpFile + 1);
    if (bytes.size() > kLargestHelpFile)
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError() || !text.contains(QLatin1String("<html"), Qt::CaseInsensitive))
        return {};
    return text;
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
    const QString page = readHelpPage(path);
    if (page.isEmpty()) {
        // Like the platform's viewer: a box that names the file, and the game goes on.
        Application::instance().showMessage(
            QStringLiteral("Не удаётся открыть файл справки %1.").arg(QFileInfo(path).absoluteFilePath()));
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
    window->setPage(page, QFileInfo(path).absolutePath());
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
