// SPDX-License-Identifier: GPL-3.0-or-later
// Help files made to hurt: markup nested until Qt's layout takes minutes or
// its stack runs out, pictures that never end or block, lie outside the
// help's folder or claim a huge size, and help files that are no files. Each
// page opens or is refused within a second and a bounded amount of memory; a
// refused file gets the box with its own reason; a bad picture is left out
// and the page still shows.

#include "game/Texts.h"
#include "tests/support/toolkit_fixture.h"
#include "toolkit/application.h"
#include "toolkit/help.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// The process's peak resident memory, in MB.
qint64 peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QString repeated(const QString& part, int times) {
    QString out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

// A page whose markup nests `levels` tables deep (three elements a level,
// inside html and body), Qt's slowest nesting to lay out.
QString nestedTables(int levels) {
    return "<html><body>" + repeated("<table border=1><tr><td>", levels) + "x" +
           repeated("</td></tr></table>", levels) + "</body></html>";
}

QString page(const QString& body) {
    return "<html><head><title>Справка</title></head><body><h1>Крушилон</h1>" + body + "</body></html>";
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return ~crc;
}

// A chunk of a PNG file: its length, type, data and checksum.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray length(4, '\0'), crc(4, '\0');
    qToBigEndian(quint32(data.size()), length.data());
    qToBigEndian(crc32(type + data), crc.data());
    return length + type + data + crc;
}

// A PNG file whose header claims this size; its pixel data is empty.
QByteArray pngHeader(quint32 width, quint32 height) {
    QByteArray ihdr(13, '\0');
    qToBigEndian(width, ihdr.data());
    qToBigEndian(height, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", {}) +
           pngChunk("IEND", {});
}

// What a page may add to the peak (the hostile pages took gigabytes, or
// crashed): a few megabytes of layout in a plain build; AddressSanitizer
// keeps what is freed for a while, a hundred megabytes here.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kMostMb = 256;
#else
constexpr qint64 kMostMb = 32;
#endif

class HostileHelpTest : public tktest::ToolkitTest {
protected:
    void SetUp() override {
        tktest::ToolkitTest::SetUp();
        ASSERT_TRUE(root.isValid());
        help = root.filePath("Hlp");
        ASSERT_TRUE(QDir().mkpath(help + "/pictures"));
        QImage good(40, 30, QImage::Format_RGB32);
        good.fill(Qt::red);
        ASSERT_TRUE(good.save(help + "/pictures/good.png"));
        ASSERT_TRUE(good.save(root.filePath("outside.png")));
        tk::Help::instance().setTexts(GameHelpTexts());
    }
    void TearDown() override {
        tk::Help::instance().closeViewer();
        tktest::ToolkitTest::TearDown();
    }

    void write(const QString& name, const QByteArray& bytes) {
        QFile f(help + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Opens the help file and lays its page out and paints it, as F1 does.
    void open(const QString& file = "Krshhelp.hlp") {
        tk::Application::instance().clearMessages();
        tk::Help::instance().setFile(QDir::toNativeSeparators(help + "/" + file));
        tk::Help::instance().showContents();
        if (QTextBrowser* viewer = tk::Help::instance().viewer()) {
            viewer->resize(600, 500);
            viewer->document()->size(); // the whole layout
            viewer->viewport()->grab(); // and the pictures drawn
        }
    }

    // The sizes of the pictures the shown page holds.
    std::vector<QSize> shownPictures() const {
        std::vector<QSize> sizes;
        QTextDocument* doc = tk::Help::instance().viewer()->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (!f.isImageFormat())
                    continue;
                const QVariant image =
                    doc->resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
                sizes.push_back(image.value<QImage>().size());
            }
        return sizes;
    }

    QTemporaryDir root;
    QString help;
};

TEST_F(HostileHelpTest, EachCraftedPageIsShownOrRefusedWithinASecond) {
    const QString deepRefusal = GameHelpTexts().tooDeep.arg(tk::kDeepestHelpNesting);
    const QString manyRefusal = GameHelpTexts().tooManyElements.arg(tk::kMostHelpElements);
    ASSERT_EQ(tk::kDeepestHelpNesting, 32) << "the pages below are built for this bound";
    const struct {
        const char* what;
        QString text;
        QString refusal; // empty: shown
    } cases[] = {
        // html, body and three elements a table: 32 and 33 deep.
        {"tables nested to the bound", nestedTables(10), {}},
        {"20 levels", nestedTables(20), deepRefusal},
        {"a level deeper than the bound", "<html><body><b>" + nestedTables(10).mid(12), deepRefusal},
        {"3,000 levels", nestedTables(3000), deepRefusal},
        {"3,000 tables never closed", "<html><body>" + repeated("<table><tr><td>", 3000), deepRefusal},
        {"unclosed inline elements", "<html><body>" + repeated("<b><i>", 20), deepRefusal},
        {"paragraphs, items and cells close their like",
         page("<ul>" + repeated("<li>пункт", 1000) + "</ul><table>" + repeated("<tr><td>a<td>b", 300) +
              "</table>" + repeated("<p>слово", 1000)),
         {}},
        {"as many elements as the bound",
         page(repeated("<table><tr><td>x</td></tr></table>", (tk::kMostHelpElements - 6) / 3)),
         {}},
        {"an element more than the bound", page(repeated("<br>", tk::kMostHelpElements)), manyRefusal},
        {"markup inside a comment or a style is no markup",
         page("<!--" + repeated("<table><tr><td>", 100) + "--><style>td{}" + repeated("<b>", 100) +
              "</style>"),
         {}},
    };
    // What the first page costs whatever it holds (the fonts, the viewer) is paid first.
    write("Krshhelp.hlp", page("<p>Крушилон</p>").toUtf8());
    open();
    tk::Help::instance().closeViewer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("Krshhelp.hlp", c.text.toUtf8());
        const qint64 before = peakMb();
        QElapsedTimer timer;
        timer.start();
        open();
        EXPECT_LT(timer.elapsed(), 1000) << "ms";
        EXPECT_LT(peakMb() - before, kMostMb) << "MB more at the peak";
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(messages().empty()) << messages()[0].text.toStdString();
            EXPECT_NE(tk::Help::instance().viewer(), nullptr);
        } else {
            EXPECT_EQ(messages().size(), 1u);
            EXPECT_EQ((messages().empty() ? QString() : messages()[0].text).toStdString(),
                      GameHelpTexts()
                          .cannotOpen.arg(QFileInfo(help + "/Krshhelp.hlp").absoluteFilePath(), c.refusal)
                          .toStdString());
        }
        tk::Help::instance().closeViewer();
    }
}

TEST_F(HostileHelpTest, OnlyPicturesFromTheHelpsFolderThatKeepTheRulesAreShown) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(help + "/pictures/fifo.png").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", help + "/pictures/zero.png"));
    ASSERT_TRUE(QFile::link(root.filePath("outside.png"), help + "/pictures/link-outside.png"));
    write("pictures/huge.png", pngHeader(100000, 100000));
    write("pictures/wide.png", pngHeader(tk::kWidestHelpPicture + 1, 1));
    write("pictures/not-a-picture.png", "just words");
    // A small file of half the pixels a page may hold.
    QImage half(tk::kWidestHelpPicture, int(tk::kMostHelpPixels / 2 / tk::kWidestHelpPicture),
                QImage::Format_Mono);
    half.fill(0);
    ASSERT_TRUE(half.save(help + "/pictures/half.png"));
    const struct {
        const char* what;
        QString src;
        bool shown;
    } cases[] = {
        {"a picture of the help", "pictures/good.png", true},
        {"the same, its name escaped", "pictures/go%6Fd.png", true},
        {"/dev/zero by its name", "/dev/zero", false},
        {"/dev/zero through a link in the folder", "pictures/zero.png", false},
        {"a FIFO", "pictures/fifo.png", false},
        {"a picture outside the folder", "../outside.png", false},
        {"the same through a link in the folder", "pictures/link-outside.png", false},
        {"an absolute path to a good picture", QFileInfo(help + "/pictures/good.png").absoluteFilePath(),
         false},
        {"a file URL", QUrl::fromLocalFile(help + "/pictures/good.png").toString(), false},
        {"a data URL", "data:image/png;base64," + pngHeader(100000, 100000).toBase64(), false},
        {"a huge PNG header", "pictures/huge.png", false},
        {"a picture a pixel wider than the bound", "pictures/wide.png", false},
        {"no picture at all", "pictures/not-a-picture.png", false},
        {"a folder", "pictures", false},
        {"a missing file", "pictures/missing.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Before and after the picture a good one; and whatever a style
        // or an attribute names is never read.
        const QString img = "<img src=\"pictures/good.png\"><img width=20 src=\"" + c.src +
                            "\" alt=\"x\"><img src='pictures/good.png'>";
        write("Krshhelp.hlp",
              page("<p style=\"background-image: url(/dev/zero)\">текст</p><table background=\"/dev/zero\">"
                   "<tr><td background=\"pictures/fifo.png\">" +
                   img + "</td></tr></table><link rel=stylesheet href=\"/dev/zero\">")
                  .toUtf8());
        const qint64 before = peakMb();
        QElapsedTimer timer;
        timer.start();
        open();
        EXPECT_LT(timer.elapsed(), 1000) << "ms";
        EXPECT_LT(peakMb() - before, kMostMb) << "MB more at the peak";
        EXPECT_TRUE(messages().empty());
        ASSERT_NE(tk::Help::instance().viewer(), nullptr) << "the page still shows";
        const std::vector<QSize> pictures = shownPictures();
        const std::vector<QSize> expected(c.shown ? 3 : 2, QSize(40, 30));
        EXPECT_EQ(pictures, expected);
        tk::Help::instance().closeViewer();
    }

    // The page's pictures together are bounded too: after two halves, no more.
    write("Krshhelp.hlp",
          page("<img src=pictures/half.png><img src=pictures/half.png><img src=pictures/good.png>").toUtf8());
    open();
    ASSERT_NE(tk::Help::instance().viewer(), nullptr);
    EXPECT_EQ(shownPictures(), std::vector<QSize>(2, half.size()));
}

TEST_F(HostileHelpTest, AHelpFileThatIsNoRegularFileGetsTheBoxWithItsReason) {
    const tk::HelpTexts texts = GameHelpTexts();
    ASSERT_EQ(::mkfifo(QFile::encodeName(help + "/fifo.hlp").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", help + "/zero.hlp"));
    ASSERT_TRUE(QDir().mkdir(help + "/folder.hlp"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(help + "/socket.hlp");
    ASSERT_LT(socketPath.size(), qsizetype(sizeof address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        const char* file;
        QString reason;
    } cases[] = {
        {"fifo.hlp", texts.fifo},     {"zero.hlp", texts.device},     {"folder.hlp", texts.directory},
        {"socket.hlp", texts.socket}, {"missing.hlp", texts.missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QElapsedTimer timer;
        timer.start();
        open(c.file);
        EXPECT_LT(timer.elapsed(), 1000) << "ms";
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(
            messages()[0].text.toStdString(),
            texts.cannotOpen.arg(QFileInfo(help + "/" + c.file).absoluteFilePath(), c.reason).toStdString());
        EXPECT_EQ(tk::Help::instance().viewer(), nullptr);
    }
    ::close(sock);
}

// The game's own help keeps every rule: each of its pictures is shown.
TEST_F(HostileHelpTest, TheGamesOwnHelpShowsEveryPicture) {
    const QString file = QStringLiteral(KRSHLN_BINARY_DIR) + "/Hlp/Krshhelp.hlp";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qsizetype named = QString::fromUtf8(f.readAll()).count(QRegularExpression("<img\\s"));
    ASSERT_GT(named, 0);
    help = QFileInfo(file).absolutePath();
    open();
    ASSERT_NE(tk::Help::instance().viewer(), nullptr);
    const std::vector<QSize> pictures = shownPictures();
    EXPECT_EQ(qsizetype(pictures.size()), named);
    for (const QSize& size : pictures)
        EXPECT_FALSE(size.isEmpty());
}

} // namespace
