/*
 * Finds a folder's pictures, reads them into sheets and words the outcome for the window.
 * PicturesInFolder filters with IsPictureFile and sorts with NameOrderLess; its paths can go to
 * ReadRoundPictures, which may run on a thread of its own and shares only an atomic counter and a
 * stop flag with its caller. PictureError and PlacementSummary turn readings and a finished plan
 * into text.
 */
#include "window/round_pictures.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace velmo {

namespace {

// The cast matters for names beyond ASCII: a negative char passed to std::isdigit is undefined
// behaviour.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

bool NameOrderLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // A run of digits against a run of digits: by value, leading zeros aside.
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && IsDigit(a[endA])) ++endA;
            while (endB < b.size() && IsDigit(b[endB])) ++endB;
            // Skipping zeros stops one short of the end, so "000" still compares as "0" and not as
            // nothing.
            std::size_t startA = i;
            std::size_t startB = j;
            while (startA + 1 < endA && a[startA] == '0') ++startA;
            while (startB + 1 < endB && b[startB] == '0') ++startB;
            const std::string_view digitsA(a.data() + startA, endA - startA);
            const std::string_view digitsB(b.data() + startB, endB - startB);
            // Without leading zeros the longer run is the larger number, and runs of one length
            // compare as text. So "2" comes before "10" by length, and no run is too long, as it
            // could be if converted to an integer.
            if (digitsA.size() != digitsB.size()) return digitsA.size() < digitsB.size();
            if (digitsA != digitsB) return digitsA < digitsB;
            i = endA;
            j = endB;
            continue;
        }
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        const int la = std::tolower(ca);
        const int lb = std::tolower(cb);
        if (la != lb) return la < lb;
        ++i;
        ++j;
    }
    // One name has run out here, so the shorter goes first: "sheet" before "sheet-2".
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    // Names that differ only in case or leading zeros keep one order all the same.
    return a < b;
}

// The extension is lowered first, so "A.JPG" is taken as well; the file itself is not looked at.
bool IsPictureFile(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const char* const kPictures[] = {".jpg", ".jpeg", ".png", ".bmp",
                                            ".tif", ".tiff", ".webp"};
    return std::any_of(std::begin(kPictures), std::end(kPictures),
                       [&](const char* known) { return extension == known; });
}

// A folder that cannot be opened gives an empty list, and a listing that breaks off gives the
// names found until then; neither is reported.
std::vector<std::string> PicturesInFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // A FIFO or a folder named like a picture is never opened.
        if (!it->is_regular_file(error)) continue;
        const std::string name = it->path().filename().string();
        if (IsPictureFile(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), NameOrderLess);
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : names)
        paths.push_back((std::filesystem::path(folder) / name).string());
    return paths;
}

// A stop is no failure: the result is true and `pictures` holds those done, in the order of
// `paths`. A picture that could not be read has its entry too, with the error in its reading.
// `pictures` is a plain vector, so another thread must leave it alone until this returns.
bool ReadRoundPictures(const std::vector<std::string>& paths, const std::string& modelPath,
                       std::vector<RoundPicture>& pictures, std::string& error,
                       std::atomic<int>* read, const std::atomic<bool>* stop) {
    pictures.clear();
    const std::unique_ptr<scan::CellModel> model = scan::CellModel::Load(modelPath, error);
    if (!model) return false;
    for (const std::string& path : paths) {
        if (stop != nullptr && stop->load()) break;
        pictures.push_back({path, scan::ReadSheetFile(path, *model, {})});
        if (read != nullptr) ++*read;
    }
    return true;
}

std::string PictureError(const std::string& path, const scan::SheetReading& reading) {
    // The picture loader names the file itself.
    return reading.error.rfind("cannot read ", 0) == 0 ? reading.error
                                                       : path + ": " + reading.error;
}

std::string PlacementSummary(const std::vector<PicturePlace>& plan) {
    int stored = 0;
    int unsure = 0;
    int nowhere = 0;
    for (const PicturePlace& place : plan) {
        // Tested first because a picture placed nowhere can be unsure as well; it counts once, as
        // placed nowhere.
        if (!place.Placed())
            ++nowhere;
        else if (place.unsure)
            ++unsure;
        else
            ++stored;
    }
    std::string text = Counted(static_cast<int>(plan.size()), "picture", "pictures") + ": " +
                       Counted(stored, "game stored", "games stored") + ", " +
                       std::to_string(unsure) + " to check";
    if (nowhere > 0) text += ", " + std::to_string(nowhere) + " placed nowhere";
    return text;
}

}  // namespace velmo
