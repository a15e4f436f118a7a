// Tournament → Read round from folder… on the real widgets, offscreen: the committed synthetic
// photos read away from the window with the shipped network, placed by the sheet's code or by
// the files' names, a stored game replaced only after the director says yes, an unsure sheet
// marked in the panel and opened with its questions, a picture of no sheet named.
#include "window/round_pictures.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>

#include "fake_platform.h"
#include "game_readings.h"
#include "notation/notation.h"
#include "rules/replay.h"
#include "scan/sheet_code.h"
#include "sheets.h"
#include "window/form.h"
#include "window/qt/grid_widget.h"
#include "window/qt/main_window.h"
#include "window/qt/round_panel.h"
#include "window/qt/tournament_menu.h"
#include "window/round_session.h"

namespace {

const std::string kPhotos = VELMO_TEST_DATA_DIR "/scan/";

// The true moves of a committed photo, from photos.tsv.
std::string TrueMoves(const std::string& file) {
    std::ifstream in(kPhotos + "photos.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, fiducials, writers, moves;
        std::getline(fields, name, '\t');
        std::getline(fields, fiducials, '\t');
        std::getline(fields, writers, '\t');
        std::getline(fields, moves, '\t');
        if (name == file) return moves;
    }
    return {};
}

// A committed photo with a printed sheet's code pasted beside the grid, as the printed sheets
// carry it.
void WithCode(const std::string& from, const std::string& to, const velmo::scan::SheetLabel& label,
              int x, int y) {
    cv::Mat photo = cv::imread(kPhotos + from, cv::IMREAD_COLOR);
    const cv::Mat modules = velmo::scan::SheetCodeModules(velmo::scan::SheetCodeText(label));
    constexpr int kModule = 5;
    constexpr int kQuiet = 4;
    const int side = (modules.cols + 2 * kQuiet) * kModule;
    cv::Mat code(side, side, CV_8UC3, cv::Scalar(235, 235, 235));
    for (int r = 0; r < modules.rows; ++r) {
        for (int c = 0; c < modules.cols; ++c) {
            if (modules.at<std::uint8_t>(r, c) == 0) continue;
            cv::rectangle(
                code, cv::Rect((c + kQuiet) * kModule, (r + kQuiet) * kModule, kModule, kModule),
                cv::Scalar(30, 30, 30), cv::FILLED);
        }
    }
    code.copyTo(photo(cv::Rect(x, y, side, side)));
    cv::imwrite(to, photo);
}

// The director's answer to the box that asks before a stored game is replaced; the box comes
// once the pictures are read, so it is looked for until it is there. Its text lands in `asked`.
void AnswerTheBox(QMessageBox::StandardButton answer, QString& asked) {
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [timer, answer, &asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        asked = box->text();
        box->button(answer)->click();
        timer->deleteLater();
    });
    timer->start(20);
}

// A window whose program folder holds the shipped network, a tournament of four tables in round
// 1, and table 1 typed and stored.
struct Round {
    std::filesystem::path root;
    velmo::test::FakePlatform platform;
    std::unique_ptr<velmo::qt::MainWindow> window;

    explicit Round(const std::filesystem::path& folder) : root(folder) {
        std::filesystem::create_directories(root / "program" / "models");
        std::filesystem::copy_file(VELMO_MODEL_FILE, root / "program" / "models" / "cells.onnx");
        const std::string csv = (root / "pairings.csv").string();
        std::ofstream(csv) << "round,table,black,white\n"
                              "1,1,Ann Lee,Bo Chen\n"
                              "1,2,Cy Diaz,Di Eng\n"
                              "1,3,Ed Fox,Flo Gale\n"
                              "1,4,Gus Hill,Ida Jo\n";
        platform.directory = (root / "program").string();
        window = std::make_unique<velmo::qt::MainWindow>(&platform);
        if (!window->Load()) qFatal("the window did not load");
        window->show();
        if (!Menu().NewTournament(QString::fromStdString((root / "t.velmo").string()),
                                  QStringLiteral("Autumn Open")) ||
            !Menu().ImportPairings(QString::fromStdString(csv)))
            qFatal("no tournament");
        window->form().strSequenza().SetText(kTableOne);
        window->form().OkSeq_Click();
        if (!Session().StoreInHand()) qFatal("table 1 was not stored");
    }
    velmo::qt::TournamentMenu& Menu() { return window->tournamentMenu(); }
    velmo::RoundSession& Session() { return Menu().Session(); }
    std::string Stored(int table) {
        const auto game = Session().Workbook()->Game(1, table);
        return game ? game->moves : std::string("(none)");
    }
    // Reads the pictures as the menu command does and waits until they are placed.
    bool Read(const QStringList& paths) {
        QSignalSpy placed(&Menu(), &velmo::qt::TournamentMenu::picturesPlaced);
        if (!Menu().ReadRoundPictures(paths) || !Menu().ReadingPictures()) return false;
        // The window goes on while the thread reads: a second read waits for the first.
        if (Menu().ReadRoundPictures(paths)) return false;
        return placed.wait(60000) && !Menu().ReadingPictures();
    }

    static constexpr const char* kTableOne = "F5F6E6F4E3C5C4D3C6";
};

// The sample game read at 95 %, the network unsure which of H8 and H7 holds 50 and which 51.
velmo::scan::SheetReading UnsureSampleGame() {
    velmo::scan::CellReadings readings = velmo::test::GameReadings(velmo::test::kSampleGame);
    readings[63][50] = readings[55][51] = std::log(0.5);
    readings[63][51] = readings[55][50] = std::log(0.45);
    return velmo::test::ReadingWith(readings);
}

}  // namespace

class RoundPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(folder.isValid()); }

    void AFolderOfPhotosReadsIntoTheRound() {
        Round round(folder.path().toStdString() + "/all");
        const std::filesystem::path photos = round.root / "round 1";
        std::filesystem::create_directories(photos);
        // Table 1's sheet by its code; the others by name: "2" before "10" before "11".
        WithCode("sheet-02.jpg", (photos / "round 99.jpg").string(), {"Autumn Open", 1, 1}, 700,
                 300);
        std::filesystem::copy_file(kPhotos + "sheet-01.jpg", photos / "round 2.jpg");
        std::filesystem::copy_file(kPhotos + "sheet-06.jpg", photos / "round 10.jpg");
        std::filesystem::copy_file(kPhotos + "sheet-04.jpg", photos / "round 11.jpg");
        std::filesystem::copy_file(kPhotos + "no-sheet.jpg", photos / "round 12.jpg");
        QVERIFY(
            round.window->findChild<QAction*>(QStringLiteral("mnuReadRoundFolder"))->isEnabled());
        QStringList paths;
        for (const std::string& path : velmo::PicturesInFolder(photos.string()))
            paths << QString::fromStdString(path);
        QCOMPARE(paths.size(), 5);

        QString asked;
        AnswerTheBox(QMessageBox::Yes, asked);
        QVERIFY(round.Read(paths));
        QVERIFY2(asked.contains(QStringLiteral("round 1, table 1: ")), qPrintable(asked));
        QVERIFY(asked.contains(QStringLiteral("round 99.jpg")));
        QCOMPARE(round.Stored(1), TrueMoves("sheet-02.jpg"));
        QCOMPARE(round.Stored(2), TrueMoves("sheet-01.jpg"));
        QCOMPARE(round.Stored(3), TrueMoves("sheet-06.jpg"));
        QCOMPARE(round.Session().Workbook()->Game(1, 2)->black, std::string("Cy Diaz"));
        // The unfinished sheet waits at table 4, marked, and is open as the slip it reads as.
        QCOMPARE(round.Stored(4), std::string("(none)"));
        QVERIFY(round.Session().Waiting(1, 4) != nullptr);
        QTableWidget& table = round.Menu().Panel().Table();
        QCOMPARE(table.item(3, 4)->text(), QStringLiteral("read, a slip"));
        QCOMPARE(table.item(1, 4)->text(), QStringLiteral("sound"));
        const velmo::RoundSession& session = round.Session();
        QCOMPARE(session.Entries()[static_cast<std::size_t>(session.Current())].table, 4);
        QVERIFY(round.window->form().Scan().Slip());
        QCOMPARE(round.window->form().txtBlack().Text(), std::string("Gus Hill"));
        // The picture of no sheet is named and took no table.
        QVERIFY(!round.platform.messages.empty());
        const std::string& told = round.platform.messages.back();
        QVERIFY2(told.find("5 pictures: 3 games stored, 1 to check, 1 placed nowhere") == 0,
                 told.c_str());
        QVERIFY2(told.find("round 12.jpg: no scoresheet grid was found on the picture") !=
                     std::string::npos,
                 told.c_str());
    }

    void AWaitingRowSaysWhatItStillNeedsAsTheDirectorAnswers() {
        Round round(folder.path().toStdString() + "/answers");
        std::vector<velmo::RoundPicture> pictures = {{"p/1.jpg", UnsureSampleGame()}};
        std::vector<velmo::PicturePlace> plan = round.Session().PlanPictures(pictures);
        QVERIFY(round.Session().PlacePictures(pictures, plan));
        velmo::qt::RoundPanel& panel = round.Menu().Panel();
        panel.ShowBeside();
        QTableWidget& table = panel.Table();
        QCOMPARE(table.item(1, 4)->text(), QStringLiteral("read, 2 questions"));
        // Open beside the sheet, the panel follows each answer.
        round.window->form().AnswerScan(*velmo::Square::FromName("H8"), 50);
        QCOMPARE(table.item(1, 4)->text(), QStringLiteral("read, nothing to ask"));
        QVERIFY(round.Session().StoreInHand());
        panel.Refresh();
        QCOMPARE(table.item(1, 4)->text(), QStringLiteral("sound"));
    }

    void TheAnswersAtAWaitingTableAreStoredWhenTheRoundChanges() {
        Round round(folder.path().toStdString() + "/change");
        const velmo::tournament::Pairing next[] = {{2, 1, "Ann Lee", "Cy Diaz", {}}};
        QVERIFY(round.Session().Workbook()->AddPairings(next));
        std::vector<velmo::RoundPicture> pictures = {{"p/1.jpg", UnsureSampleGame()}};
        std::vector<velmo::PicturePlace> plan = round.Session().PlanPictures(pictures);
        QVERIFY(round.Session().PlacePictures(pictures, plan));
        velmo::qt::RoundPanel& panel = round.Menu().Panel();
        panel.ShowBeside();
        QVERIFY(round.Session().Waiting(1, 2) != nullptr);
        // The director answers the one question that settles both cells, then turns to round 2.
        round.window->form().AnswerScan(*velmo::Square::FromName("H8"), 50);
        auto* number = panel.findChild<QSpinBox*>(QStringLiteral("roundNumber"));
        QVERIFY(number != nullptr);
        number->setValue(2);
        QCOMPARE(round.Session().Round(), 2);
        QCOMPARE(round.Stored(2), std::string(velmo::test::kSampleGame));
        QVERIFY(round.Session().Waiting(1, 2) == nullptr);

        number->setValue(1);
        QCOMPARE(panel.Table().item(1, 4)->text(), QStringLiteral("sound"));
        round.Session().OpenEntry(1);
        QVERIFY(!round.window->form().Scan().Active());
        QCOMPARE(velmo::test::ReadSheet(round.window->form().Ref()),
                 velmo::test::SheetFromMoves(velmo::test::kSampleGame));
    }

    void AStoredGameStaysWhenTheDirectorSaysNo() {
        Round round(folder.path().toStdString() + "/no");
        const std::string photo = (round.root / "coded.jpg").string();
        WithCode("sheet-02.jpg", photo, {"Autumn Open", 1, 1}, 700, 300);
        QString asked;
        AnswerTheBox(QMessageBox::No, asked);
        QVERIFY(round.Read({QString::fromStdString(photo)}));
        QVERIFY(!asked.isEmpty());
        QCOMPARE(round.Stored(1), std::string(Round::kTableOne));
        QVERIFY(!round.platform.messages.empty());
        const std::string& told = round.platform.messages.back();
        QVERIFY2(
            told.find("coded.jpg: round 1, table 1 keeps the game it has") != std::string::npos,
            told.c_str());
    }

    void AFolderDroppedOnTheWindowIsARoundsPhotos() {
        Round round(folder.path().toStdString() + "/drop");
        const std::filesystem::path photos = round.root / "dropped";
        std::filesystem::create_directories(photos);
        std::filesystem::copy_file(kPhotos + "sheet-01.jpg", photos / "b.jpg");
        std::filesystem::copy_file(kPhotos + "sheet-06.jpg", photos / "a.jpg");
        QSignalSpy placed(&round.Menu(), &velmo::qt::TournamentMenu::picturesPlaced);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(photos.string()))});
        const QPoint centre = round.window->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(round.window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(centre), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(round.window.get(), &drop);
        QVERIFY(round.Menu().ReadingPictures());
        QVERIFY(placed.wait(60000));
        QCOMPARE(round.Stored(2), TrueMoves("sheet-06.jpg"));
        QCOMPARE(round.Stored(3), TrueMoves("sheet-01.jpg"));
        QCOMPARE(round.Stored(1), std::string(Round::kTableOne));
    }

    void PicturesReadForAWorkbookClosedMeanwhileGoNowhere() {
        Round round(folder.path().toStdString() + "/closed");
        const std::string photo = (round.root / "a.jpg").string();
        std::filesystem::copy_file(kPhotos + "sheet-01.jpg", photo);
        QSignalSpy placed(&round.Menu(), &velmo::qt::TournamentMenu::picturesPlaced);
        QVERIFY(round.Menu().ReadRoundPictures({QString::fromStdString(photo)}));
        // Another workbook is made while the picture is read; it gets no game from it.
        QVERIFY(round.Menu().NewTournament(
            QString::fromStdString((round.root / "other.velmo").string()),
            QStringLiteral("Winter Open")));
        QVERIFY(round.Menu().ImportPairings(
            QString::fromStdString((round.root / "pairings.csv").string())));
        QVERIFY(placed.wait(60000));
        QCOMPARE(round.Stored(1), std::string("(none)"));
        QCOMPARE(round.Stored(2), std::string("(none)"));
        QVERIFY(!round.platform.messages.empty());
        const std::string& told = round.platform.messages.back();
        QVERIFY2(
            told.find("t.velmo, which is no longer open; no game was placed") != std::string::npos,
            told.c_str());
    }

private:
    QTemporaryDir folder;
};

QTEST_MAIN(RoundPicturesTest)
#include "round_pictures_test.moc"
