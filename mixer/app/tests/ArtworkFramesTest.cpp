// Every film strip against the artwork tables, in one place: a control or a manual figure that
// cuts an image into another number of frames than the table draws shows half a frame or two.
// The tables are the truth; the operation manual's placements and the program's own controls
// (the main window and an effect window of each kind, walked as built) are checked against them.
#include "TestEffectHub.h"

#include "mixer/app/effects/EffectWindow.h"
#include "mixer/app/shell/MainWindow.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "platform/com/ComObject.h"
#include "testsupport/FakeParmlink.h"
#include "tools/artgen/ArtTable.h"
#include "tools/manualgen/ManualSource.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using lx62::testsupport::FakeParmlink;

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Frames of every image of the tables, by name.
std::map<std::string, int> framesOf(const std::vector<std::string>& tables)
{
    std::map<std::string, int> frames;
    for (const std::string& table : tables) {
        std::vector<lx62::artgen::ArtRow> rows;
        int line = 0;
        std::string error;
        EXPECT_TRUE(lx62::artgen::ArtTable::parse(contentOf(table), rows, line, error))
            << table << ":" << line << ": " << error;
        for (const lx62::artgen::ArtRow& row : rows) {
            frames[row.name] = row.frames;
        }
    }
    return frames;
}

// The pictures the plug-ins' editors draw for the manual are one frame each.
void addEditorFigures(const std::string& list, std::map<std::string, int>& frames)
{
    std::istringstream lines(contentOf(list));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, name;
        if (words >> word >> name && word == "figure") {
            frames[name] = 1;
        }
    }
}

struct FilmStrip
{
    QString image;
    int frames = 0;
};

// The film strips of the controls under `root`, read by property name: a panel module's controls
// are of its own copy of the control classes, which a cast to this program's would not find.
std::vector<FilmStrip> filmStripsOf(const QWidget& root)
{
    std::vector<FilmStrip> strips;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (widget->inherits("AbstractController")) {
            const QString image = widget->property("filmStripImage").toString();
            if (!image.isEmpty()) {
                strips.push_back({image, widget->property("filmStripFrames").toInt()});
            }
        }
    }
    return strips;
}

// "NAME: FRAMES frames where the table draws N", one line for each control of `root` whose film strip
// differs from the mixer's table.
std::vector<std::string> filmStripMismatches(const QWidget& root)
{
    static const std::map<std::string, int> table = framesOf({LX62_MIXER_ARTWORK_TABLE});
    std::vector<std::string> mismatches;
    for (const FilmStrip& strip : filmStripsOf(root)) {
        const std::string name = QFileInfo(strip.image).completeBaseName().toStdString();
        const auto drawn = table.find(name);
        if (drawn == table.end()) {
            mismatches.push_back(name + ": not in the artwork table");
        } else if (drawn->second != strip.frames) {
            mismatches.push_back(name + ": " + std::to_string(strip.frames) + " frames where the table draws " +
                                 std::to_string(drawn->second));
        }
    }
    return mismatches;
}

size_t filmStripCount(const QWidget& root)
{
    return filmStripsOf(root).size();
}

TEST(ArtworkFrames, TheManualsFiguresCutEachImageAsTheTablesDrawIt)
{
    std::map<std::string, int> table = framesOf(
        {LX62_MIXER_ARTWORK_TABLE, LX62_CHANNELSTRIP_TABLE, LX62_REVERB_TABLE, LX62_GUITARAMP_TABLE});
    addEditorFigures(LX62_MANUAL_EDITOR_FIGURES, table);
    lx62::manualgen::ManualSource manual;
    std::string error;
    ASSERT_TRUE(lx62::manualgen::parseManual(contentOf(LX62_MANUAL_SOURCE), manual, error)) << error;
    size_t placed = 0;
    for (const lx62::manualgen::Block& block : manual.blocks) {
        for (const lx62::manualgen::FigureImage& image : block.figure.images) {
            ++placed;
            const auto drawn = table.find(image.name);
            ASSERT_NE(drawn, table.end()) << image.name << " is in no artwork table";
            EXPECT_EQ(drawn->second, image.frames) << image.name << " placed in the manual";
        }
    }
    EXPECT_LT(20u, placed);
}

TEST(ArtworkFrames, TheMainWindowsControlsCutEachImageAsTheTableDrawsIt)
{
    MainWindow window;
    EXPECT_LT(50u, filmStripCount(window));
    EXPECT_EQ(std::vector<std::string>{}, filmStripMismatches(window));
}

TEST(ArtworkFrames, EveryEffectWindowsControlsCutEachImageAsTheTableDrawsIt)
{
    EffectWindow::setPanelFolder(QStringLiteral(LX62_FX_PANEL_DIR));
    lx62::com::ComPtr<FakeParmlink> fake = lx62::com::make<FakeParmlink>();
    for (uint16_t id = 0; id <= 176; ++id) {
        fake->setRange(id, 0, 127);
    }
    TestEffectHub hub{fake.get()};
    EffectManager manager{&hub};
    // The channel strip and the guitar amp on input 3, the reverb on the master.
    struct Kind
    {
        const char* name;
        int reverb;
        int kind;
        int channel;
    };
    for (const Kind& kind : {Kind{"channel strip", 0, 0, 2}, Kind{"guitar amp", 0, 1, 2}, Kind{"reverb", 1, 0, 8}}) {
        SCOPED_TRACE(kind.name);
        auto window = std::make_unique<EffectWindow>(&hub, &manager, fake.get(), kind.reverb, kind.kind, 0,
                                                     kind.channel, nullptr);
        EXPECT_LT(3u, filmStripCount(*window));
        EXPECT_EQ(std::vector<std::string>{}, filmStripMismatches(*window));
    }
}

} // namespace
