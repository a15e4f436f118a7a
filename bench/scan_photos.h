/*
 * Loads the true contents of each synthetic photo, in file order. A line is split at tabs first,
 * then its grid at commas and its corners by stream extraction. A truth file that cannot be opened
 * gives an empty list.
 */
#pragma once

// The synthetic photos' truth file, photos.tsv: file, fiducials, writers, moves, grid (64
// numbers, A1 to H8) and corners (four x,y pairs), tab-separated under a header line.
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/replay.h"

namespace velmo::bench {

struct PhotoTruth {
    std::string file;
    bool fiducials = false;
    std::string writers;
    SheetNumbers grid{};
    std::array<std::array<float, 2>, 4> corners{};
};

inline std::vector<PhotoTruth> ReadPhotoTruths(const std::string& folder) {
    std::vector<PhotoTruth> photos;
    std::ifstream in(folder + "/photos.tsv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        PhotoTruth photo;
        std::string fiducials, moves, grid, corners;
        std::getline(fields, photo.file, '\t');
        std::getline(fields, fiducials, '\t');
        std::getline(fields, photo.writers, '\t');
        // The moves are read only to step past their column; the grid already holds the numbers.
        std::getline(fields, moves, '\t');
        std::getline(fields, grid, '\t');
        std::getline(fields, corners, '\t');
        photo.fiducials = fiducials == "1";
        std::istringstream numbers(grid);
        std::string number;
        // A grid with fewer than 64 numbers leaves its remaining cells at 0.
        for (std::size_t cell = 0; cell < 64 && std::getline(numbers, number, ','); ++cell)
            photo.grid[cell] = std::strtoll(number.c_str(), nullptr, 10);
        std::istringstream points(corners);
        // Extraction skips white space, which is what separates the pairs: "10,20 30,40" gives
        // corner 0 as (10, 20) and corner 1 as (30, 40).
        for (auto& corner : photo.corners) {
            char comma = 0;
            points >> corner[0] >> comma >> corner[1];
        }
        photos.push_back(photo);
    }
    return photos;
}

}  // namespace velmo::bench
