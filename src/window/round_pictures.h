#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "scan/sheet_reader.h"

namespace velmo {

// A photo of a round's sheet and what the reader made of it.
struct RoundPicture {
    std::string path;
    scan::SheetReading reading;
};

// Where a picture's game goes: a table of a round, or none and why.
struct PicturePlace {
    std::string path;
    int round = 0;
    int table = 0;
    // The table holds a game already (stored, or read and waiting for its questions).
    bool replaces = false;
    // The reading has questions or a slip: the game waits for the director instead of being
    // stored.
    bool unsure = false;
    // Why the picture takes no table; empty when it takes one.
    std::string message;
    bool Placed() const { return table > 0; }
};

// The picture files of a folder (by their extension), in the order of their names, numbers in a
// name taken by value so that "sheet-2" comes before "sheet-10".
std::vector<std::string> PicturesInFolder(const std::string& folder);

// Whether `a` comes before `b` in that order.
bool NameOrderLess(const std::string& a, const std::string& b);

// Whether the file is a picture the reader takes, by its extension.
bool IsPictureFile(const std::string& path);

// Reads the pictures in order with a model of its own, so it runs on any thread. `read` counts
// the pictures done; `stop` set ends the reading after the picture in hand. False, with the
// reason in `error`, when the model cannot be loaded.
bool ReadRoundPictures(const std::vector<std::string>& paths, const std::string& modelPath,
                       std::vector<RoundPicture>& pictures, std::string& error,
                       std::atomic<int>* read = nullptr, const std::atomic<bool>* stop = nullptr);

// Why a picture gave no sheet, naming the file, as the window says it for one picture.
std::string PictureError(const std::string& path, const scan::SheetReading& reading);

// "7 pictures: 4 games stored, 2 to check, 1 placed nowhere".
std::string PlacementSummary(const std::vector<PicturePlace>& plan);

}  // namespace velmo
