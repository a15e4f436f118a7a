#pragma once

// Photos of scoresheets for measuring the grid finder, made apart from the photos it was tuned
// on: its own page (a whole printed page with a title, name lines, a code block and scribbles),
// its own handwriting (the plotter fonts, slanted and stretched), its own camera (any quarter
// turn, a camera tilt, a curled page, a thumb, clutter on the table, a shadow, vignetting, blur,
// grain, JPEG) and its own frequencies. Every draw comes from one generator seeded by the photo's
// seed and number, so a seed names the same photos on every run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <tuple>
#include <vector>

namespace velmo::bench {

struct GridPhoto {
    // The photo as a JPEG file's bytes.
    std::vector<std::uint8_t> jpeg;
    // The grid's outer corners in the photo: A1's top left, H1's top right, H8's bottom right,
    // A8's bottom left.
    std::array<cv::Point2f, 4> corners{};
    cv::Size size;
    bool fiducials = false;
};

namespace grid_photos {

// The page in cells of the grid: 12 wide, 16.5 high, the grid's top left at (2, 3.2).
constexpr double kPageWide = 12.0;
constexpr double kPageHigh = 16.5;
constexpr double kGridX = 2.0;
constexpr double kGridY = 3.2;

inline double Uniform(cv::RNG& rng, double from, double to) { return rng.uniform(from, to); }
inline bool Chance(cv::RNG& rng, double p) { return rng.uniform(0.0, 1.0) < p; }

// A few characters in one hand: a plotter font, slanted, stretched, of a stroke of its own.
inline void Handwrite(cv::Mat& page, const std::string& text, cv::Point2d centre, double height,
                      int ink, cv::RNG& rng) {
    const int fonts[] = {cv::FONT_HERSHEY_SCRIPT_SIMPLEX, cv::FONT_HERSHEY_SIMPLEX,
                         cv::FONT_HERSHEY_PLAIN, cv::FONT_HERSHEY_DUPLEX,
                         cv::FONT_HERSHEY_SCRIPT_COMPLEX};
    const int font = fonts[rng.uniform(0, 5)];
    const int stroke = std::max(1, static_cast<int>(height * Uniform(rng, 0.06, 0.16)));
    int base = 0;
    const cv::Size size = cv::getTextSize(text, font, 1.0, stroke, &base);
    const double scale = height / std::max(1, size.height);
    const cv::Size drawn = cv::getTextSize(text, font, scale, stroke, &base);
    const int pad = stroke * 2 + 4;
    cv::Mat tile(drawn.height + base + 2 * pad, drawn.width + 2 * pad, CV_8U, cv::Scalar(0));
    cv::putText(tile, text, {pad, pad + drawn.height}, font, scale, cv::Scalar(255), stroke,
                cv::LINE_AA);
    const double slant = Uniform(rng, -0.35, 0.25);
    const double stretch = Uniform(rng, 0.8, 1.25);
    const double turn = Uniform(rng, -0.12, 0.12);
    const cv::Point2d middle(tile.cols / 2.0, tile.rows / 2.0);
    // Drawn into a square about the centre, then laid on the page's ink where it falls.
    const int reach = static_cast<int>(std::hypot(tile.cols, tile.rows) * 1.4) / 2 + 2;
    const cv::Rect square(static_cast<int>(centre.x) - reach, static_cast<int>(centre.y) - reach,
                          2 * reach, 2 * reach);
    cv::Matx23d m(std::cos(turn) * stretch, -std::sin(turn) + slant, 0.0, std::sin(turn),
                  std::cos(turn), 0.0);
    m(0, 2) = (centre.x - square.x) - (m(0, 0) * middle.x + m(0, 1) * middle.y);
    m(1, 2) = (centre.y - square.y) - (m(1, 0) * middle.x + m(1, 1) * middle.y);
    cv::Mat placed;
    cv::warpAffine(tile, placed, m, square.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    const cv::Rect on = square & cv::Rect(0, 0, page.cols, page.rows);
    if (on.empty()) return;
    const cv::Mat alpha = placed(on - square.tl());
    cv::Mat area = page(on);
    for (int y = 0; y < area.rows; ++y) {
        auto* out = area.ptr<std::uint8_t>(y);
        const auto* a = alpha.ptr<std::uint8_t>(y);
        for (int x = 0; x < area.cols; ++x)
            out[x] = static_cast<std::uint8_t>((out[x] * (255 - a[x]) + ink * a[x]) / 255);
    }
}

// The page, `unit` pixels a cell, and the grid's corners on it.
inline cv::Mat DrawPage(double unit, bool fiducials, cv::RNG& rng) {
    const int paper = rng.uniform(205, 250);
    cv::Mat page(static_cast<int>(kPageHigh * unit), static_cast<int>(kPageWide * unit), CV_8U,
                 cv::Scalar(paper));
    const auto at = [&](double x, double y) {
        return cv::Point(static_cast<int>(std::lround(x * unit)),
                         static_cast<int>(std::lround(y * unit)));
    };
    const int print = rng.uniform(0, 50);
    // Printed sheets carry a pale grid; hand-ruled or photocopied ones anything.
    const int lines = fiducials ? rng.uniform(120, 200) : rng.uniform(20, 170);
    const int thin = std::max(1, static_cast<int>(unit * Uniform(rng, 0.015, 0.035)));
    const int thick = std::max(thin, static_cast<int>(unit * Uniform(rng, 0.03, 0.07)));
    for (int i = 0; i <= 8; ++i) {
        const int w = i == 0 || i == 8 ? thick : thin;
        cv::line(page, at(kGridX + i, kGridY), at(kGridX + i, kGridY + 8), cv::Scalar(lines), w);
        cv::line(page, at(kGridX, kGridY + i), at(kGridX + 8, kGridY + i), cv::Scalar(lines), w);
    }
    const double label = Uniform(rng, 0.3, 0.45);
    for (int i = 0; i < 8; ++i) {
        const std::string letter(1, static_cast<char>('A' + i));
        const std::string digit(1, static_cast<char>('1' + i));
        const double fs = label * unit / 22.0;
        const int stroke = std::max(1, static_cast<int>(unit / 30));
        cv::putText(page, letter, at(kGridX + i + 0.35, kGridY - 0.25), cv::FONT_HERSHEY_DUPLEX, fs,
                    cv::Scalar(print), stroke, cv::LINE_AA);
        cv::putText(page, digit, at(kGridX - 0.5, kGridY + i + 0.65), cv::FONT_HERSHEY_DUPLEX, fs,
                    cv::Scalar(print), stroke, cv::LINE_AA);
    }
    for (const auto& [row, col, black] : std::array<std::tuple<int, int, bool>, 4>{
             {{3, 3, false}, {3, 4, true}, {4, 3, true}, {4, 4, false}}}) {
        cv::circle(page, at(kGridX + col + 0.5, kGridY + row + 0.5),
                   static_cast<int>(unit * Uniform(rng, 0.3, 0.4)), cv::Scalar(print),
                   black ? cv::FILLED : std::max(1, static_cast<int>(unit / 22)), cv::LINE_AA);
    }
    if (fiducials) {
        const double half = 0.3;
        for (const double y : {kGridY - 1.0, kGridY + 9.0})
            for (const double x : {kGridX - 1.0, kGridX + 9.0})
                cv::rectangle(page, at(x - half, y - half), at(x + half, y + half),
                              cv::Scalar(print), cv::FILLED);
        // A code block below the grid: squares of the marks' size among its modules.
        const double x0 = kGridX + 6.4;
        const double y0 = kGridY + 9.8;
        const int modules = 21;
        const double module = 1.9 / modules;
        for (int r = 0; r < modules; ++r)
            for (int c = 0; c < modules; ++c)
                if (Chance(rng, 0.5))
                    cv::rectangle(page, at(x0 + c * module, y0 + r * module),
                                  at(x0 + (c + 1) * module, y0 + (r + 1) * module),
                                  cv::Scalar(print), cv::FILLED);
    }
    // A title and the name lines.
    cv::putText(page, "OTHELLO", at(kGridX, 1.4), cv::FONT_HERSHEY_TRIPLEX, unit / 28.0,
                cv::Scalar(print), std::max(1, static_cast<int>(unit / 18)), cv::LINE_AA);
    for (int k = 0; k < 2; ++k) {
        const double y = kGridY + 9.9 + 1.1 * k;
        cv::line(page, at(kGridX, y), at(kGridX + 5.5, y), cv::Scalar(lines), thin);
        if (Chance(rng, 0.8))
            Handwrite(page, k == 0 ? "Ramirez" : "Takahashi",
                      cv::Point2d((kGridX + 2.5) * unit, (y - 0.35) * unit), unit * 0.5,
                      rng.uniform(10, 90), rng);
    }
    // The moves: numbers 1..n in cells picked at random, one hand for the whole sheet.
    const int ink = rng.uniform(5, 110);
    const int moves = rng.uniform(0, 61);
    std::vector<int> cells;
    for (int c = 0; c < 64; ++c)
        if (c != 27 && c != 28 && c != 35 && c != 36) cells.push_back(c);
    for (std::size_t k = cells.size(); k > 1; --k)
        std::swap(cells[k - 1],
                  cells[static_cast<std::size_t>(rng.uniform(0, static_cast<int>(k)))]);
    const double height = Uniform(rng, 0.35, 0.6);
    for (int n = 1; n <= moves; ++n) {
        const int cell = cells[static_cast<std::size_t>(n - 1)];
        const double x = kGridX + cell % 8 + 0.5 + Uniform(rng, -0.1, 0.1);
        const double y = kGridY + cell / 8 + 0.5 + Uniform(rng, -0.1, 0.1);
        Handwrite(page, std::to_string(n), cv::Point2d(x * unit, y * unit),
                  unit * height * Uniform(rng, 0.85, 1.15), ink, rng);
    }
    // A scribbled result and a crossed-out slip or two, anywhere.
    const int scribbles = rng.uniform(0, 4);
    for (int k = 0; k < scribbles; ++k) {
        std::vector<cv::Point> stroke;
        cv::Point2d p(Uniform(rng, 0.5, kPageWide - 0.5) * unit,
                      Uniform(rng, 0.5, kPageHigh - 0.5) * unit);
        for (int s = 0; s < 8; ++s) {
            stroke.emplace_back(p);
            p += cv::Point2d(Uniform(rng, -0.4, 0.4) * unit, Uniform(rng, -0.4, 0.4) * unit);
        }
        cv::polylines(page, stroke, false, cv::Scalar(ink),
                      std::max(1, static_cast<int>(unit / 20)), cv::LINE_AA);
    }
    return page;
}

// The table under the page: a smooth grain and things lying on it.
inline cv::Mat DrawTable(cv::Size size, bool stickers, cv::RNG& rng) {
    cv::Mat small(std::max(2, size.height / 50), std::max(2, size.width / 50), CV_32F);
    rng.fill(small, cv::RNG::NORMAL, 0.0, 1.0);
    cv::Mat grain;
    cv::resize(small, grain, size, 0, 0, cv::INTER_CUBIC);
    const double base = Uniform(rng, 15, 200);
    cv::Mat table;
    grain.convertTo(table, CV_8U, Uniform(rng, 3, 20), base);
    const int things = rng.uniform(0, 5);
    for (int k = 0; k < things; ++k) {
        const cv::Point centre(rng.uniform(0, size.width), rng.uniform(0, size.height));
        const int w = rng.uniform(size.width / 20, size.width / 4);
        const int h = rng.uniform(size.height / 20, size.height / 4);
        const cv::Scalar shade(rng.uniform(0, 255));
        if (Chance(rng, 0.5))
            cv::ellipse(table, centre, {w, h}, Uniform(rng, 0, 180), 0, 360, shade, cv::FILLED);
        else
            cv::rectangle(table, centre - cv::Point(w, h), centre + cv::Point(w, h), shade,
                          cv::FILLED);
    }
    if (stickers) {
        const int count = rng.uniform(1, 5);
        for (int k = 0; k < count; ++k) {
            const cv::Point centre(rng.uniform(0, size.width), rng.uniform(0, size.height));
            const int half =
                rng.uniform(std::max(3, size.width / 120), std::max(4, size.width / 40));
            cv::rectangle(table, centre - cv::Point(half, half), centre + cv::Point(half, half),
                          cv::Scalar(rng.uniform(0, 40)), cv::FILLED);
        }
    }
    return table;
}

// A page curled gently: each pixel moved along a slow wave, the same moving the grid's corners.
inline cv::Mat Curl(const cv::Mat& page, std::array<cv::Point2f, 4>& corners, cv::RNG& rng) {
    const double amplitude = Uniform(rng, 0.002, 0.008) * page.rows;
    const double waves = Uniform(rng, 0.5, 1.5);
    const double phase = Uniform(rng, 0, 6.28);
    const bool across = Chance(rng, 0.5);
    const auto shift = [&](double along) {
        return amplitude * std::sin(phase + waves * 6.28318 * along);
    };
    cv::Mat mapX(page.size(), CV_32F);
    cv::Mat mapY(page.size(), CV_32F);
    for (int y = 0; y < page.rows; ++y) {
        auto* mx = mapX.ptr<float>(y);
        auto* my = mapY.ptr<float>(y);
        for (int x = 0; x < page.cols; ++x) {
            mx[x] =
                static_cast<float>(x + (across ? shift(static_cast<double>(y) / page.rows) : 0));
            my[x] =
                static_cast<float>(y + (across ? 0 : shift(static_cast<double>(x) / page.cols)));
        }
    }
    cv::Mat curled;
    cv::remap(page, curled, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    // A point drawn at p shows at p - shift (the map pulls from p + shift).
    for (cv::Point2f& c : corners) {
        if (across)
            c.x -= static_cast<float>(shift(c.y / page.rows));
        else
            c.y -= static_cast<float>(shift(c.x / page.cols));
    }
    return curled;
}

}  // namespace grid_photos

// Photo `index` of the set named `seed`; about half the sheets are printed with fiducials.
inline GridPhoto MakeGridPhoto(std::uint64_t seed, int index) {
    using namespace grid_photos;
    cv::RNG rng(seed * 1000003ULL + static_cast<std::uint64_t>(index) * 7919ULL + 1ULL);
    GridPhoto photo;
    photo.fiducials = Chance(rng, 0.5);
    // The photo's size: a phone's 12 megapixels down to a small scan.
    const int longSide = rng.uniform(900, 3200);
    const double aspect = Uniform(rng, 0.7, 1.0);
    const bool portrait = Chance(rng, 0.6);
    const cv::Size size = portrait ? cv::Size(static_cast<int>(longSide * aspect), longSide)
                                   : cv::Size(longSide, static_cast<int>(longSide * aspect));
    const double shortSide = std::min(size.width, size.height);
    // The grid takes a third to nine tenths of the photo's short side.
    const double gridSide = Uniform(rng, 0.33, 0.9) * shortSide;
    const double unit = std::max(12.0, gridSide / 8.0 * Uniform(rng, 1.0, 1.15));
    cv::Mat page = DrawPage(unit, photo.fiducials, rng);
    std::array<cv::Point2f, 4> grid = {
        cv::Point2f(static_cast<float>(kGridX * unit), static_cast<float>(kGridY * unit)),
        cv::Point2f(static_cast<float>((kGridX + 8) * unit), static_cast<float>(kGridY * unit)),
        cv::Point2f(static_cast<float>((kGridX + 8) * unit),
                    static_cast<float>((kGridY + 8) * unit)),
        cv::Point2f(static_cast<float>(kGridX * unit), static_cast<float>((kGridY + 8) * unit))};
    if (Chance(rng, 0.3)) page = Curl(page, grid, rng);

    // Where the page lands: turned any quarter and a little more, seen at a tilt, anywhere the
    // grid stays in the picture.
    const double turn = rng.uniform(0, 4) * 90.0 + Uniform(rng, -15, 15);
    const double k = gridSide / (8.0 * unit);
    const cv::Point2f middle(static_cast<float>(page.cols / 2.0),
                             static_cast<float>(page.rows / 2.0));
    const std::array<cv::Point2f, 4> pageCorners = {
        cv::Point2f(0, 0), cv::Point2f(static_cast<float>(page.cols), 0),
        cv::Point2f(static_cast<float>(page.cols), static_cast<float>(page.rows)),
        cv::Point2f(0, static_cast<float>(page.rows))};
    const double angle = turn * CV_PI / 180.0;
    std::array<cv::Point2f, 4> placed{};
    const double tilt = Uniform(rng, 0.0, 0.09) * 8.0 * unit * k;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2f d = (pageCorners[i] - middle) * static_cast<float>(k);
        placed[i] = cv::Point2f(static_cast<float>(d.x * std::cos(angle) - d.y * std::sin(angle)),
                                static_cast<float>(d.x * std::sin(angle) + d.y * std::cos(angle))) +
                    cv::Point2f(static_cast<float>(Uniform(rng, -tilt, tilt)),
                                static_cast<float>(Uniform(rng, -tilt, tilt)));
    }
    // The photo shows the grid with its letters, digits and marks, 1.35 cells about it (a thumb
    // may still cover a mark): the page is made smaller where that would not fit.
    const float pad = static_cast<float>(0.02 * shortSide);
    const auto shown = [&](const cv::Mat& transform) {
        const float u = static_cast<float>(unit);
        const float gx = static_cast<float>(kGridX * unit);
        const float gy = static_cast<float>(kGridY * unit);
        const float m = 1.35F * u;
        std::vector<cv::Point2f> frame = {{gx - m, gy - m},
                                          {gx + 8 * u + m, gy - m},
                                          {gx + 8 * u + m, gy + 8 * u + m},
                                          {gx - m, gy + 8 * u + m}};
        std::vector<cv::Point2f> out;
        cv::perspectiveTransform(frame, out, transform);
        return cv::boundingRect(out);
    };
    cv::Mat toPhoto = cv::getPerspectiveTransform(pageCorners.data(), placed.data());
    const cv::Rect box = shown(toPhoto);
    const float fit = std::min({1.0F, (static_cast<float>(size.width) - 2 * pad) / box.width,
                                (static_cast<float>(size.height) - 2 * pad) / box.height});
    for (cv::Point2f& p : placed) p *= fit;
    toPhoto = cv::getPerspectiveTransform(pageCorners.data(), placed.data());
    const cv::Rect fitted = shown(toPhoto);
    const auto place = [&](int low, int extent, int length) {
        const float from = pad - static_cast<float>(low);
        const float to = static_cast<float>(length) - pad - static_cast<float>(low + extent);
        return to > from ? static_cast<float>(Uniform(rng, from, to)) : (from + to) / 2.0F;
    };
    const cv::Point2f move(place(fitted.x, fitted.width, size.width),
                           place(fitted.y, fitted.height, size.height));
    for (cv::Point2f& p : placed) p += move;
    toPhoto = cv::getPerspectiveTransform(pageCorners.data(), placed.data());
    std::vector<cv::Point2f> seen;
    cv::perspectiveTransform(std::vector<cv::Point2f>(grid.begin(), grid.end()), seen, toPhoto);
    for (std::size_t i = 0; i < 4; ++i) photo.corners[i] = seen[i];

    photo.size = size;
    cv::Mat picture = DrawTable(size, Chance(rng, 0.3), rng);
    cv::warpPerspective(page, picture, toPhoto, size, cv::INTER_AREA, cv::BORDER_TRANSPARENT);

    // A thumb at the edge of the page, over a corner now and then.
    if (Chance(rng, 0.15)) {
        const cv::Point2f corner = placed[static_cast<std::size_t>(rng.uniform(0, 4))];
        const cv::Point2f centre = (placed[0] + placed[1] + placed[2] + placed[3]) / 4.0F;
        const cv::Point2f at =
            corner + (centre - corner) * static_cast<float>(Uniform(rng, 0.02, 0.1));
        const int r = static_cast<int>(unit * k * Uniform(rng, 0.6, 1.2));
        cv::ellipse(picture, at, {r, r * 2}, Uniform(rng, 0, 180), 0, 360,
                    cv::Scalar(rng.uniform(90, 170)), cv::FILLED, cv::LINE_AA);
    }

    // Light: a slope across the picture, a darker corner or two, maybe a soft shadow.
    cv::Mat light(size, CV_32F);
    const double slope = Uniform(rng, 0.0, 0.5);
    const double way = Uniform(rng, 0, 6.28);
    const double vignette = Uniform(rng, 0.0, 0.35);
    const cv::Point2d mid(size.width / 2.0, size.height / 2.0);
    const double reach = std::hypot(mid.x, mid.y);
    for (int y = 0; y < size.height; ++y) {
        auto* row = light.ptr<float>(y);
        for (int x = 0; x < size.width; ++x) {
            const double dx = (x - mid.x) / reach;
            const double dy = (y - mid.y) / reach;
            const double along = dx * std::cos(way) + dy * std::sin(way);
            row[x] = static_cast<float>((1.0 - slope * (along + 1.0) / 2.0) *
                                        (1.0 - vignette * (dx * dx + dy * dy)));
        }
    }
    if (Chance(rng, 0.35)) {
        cv::Mat shade(size, CV_32F, cv::Scalar(0));
        std::vector<cv::Point> blob;
        const cv::Point2d c(Uniform(rng, 0, size.width), Uniform(rng, 0, size.height));
        const double r = Uniform(rng, 0.2, 0.6) * shortSide;
        for (int s = 0; s < 7; ++s) {
            const double a = s * 6.28318 / 7 + Uniform(rng, -0.3, 0.3);
            const double l = r * Uniform(rng, 0.6, 1.3);
            blob.emplace_back(c + cv::Point2d(l * std::cos(a), l * std::sin(a)));
        }
        cv::fillPoly(shade, std::vector<std::vector<cv::Point>>{blob},
                     cv::Scalar(Uniform(rng, 0.15, 0.45)));
        cv::GaussianBlur(shade, shade, cv::Size(), r * 0.15 + 1);
        light = light.mul(1.0 - shade);
    }
    cv::Mat lit;
    picture.convertTo(lit, CV_32F);
    lit = lit.mul(light) * Uniform(rng, 0.75, 1.15);

    // Focus, a shaken hand, the sensor's grain.
    const double scale = longSide / 1600.0;
    cv::GaussianBlur(lit, lit, cv::Size(), Uniform(rng, 0.3, 1.8) * std::max(1.0, scale));
    if (Chance(rng, 0.12)) {
        const int len = std::max(3, static_cast<int>(Uniform(rng, 2, 7) * std::max(1.0, scale)));
        cv::Mat kernel(len, len, CV_32F, cv::Scalar(0));
        const double a = Uniform(rng, 0, CV_PI);
        cv::line(kernel,
                 cv::Point2d(len / 2.0 - std::cos(a) * len / 2, len / 2.0 - std::sin(a) * len / 2),
                 cv::Point2d(len / 2.0 + std::cos(a) * len / 2, len / 2.0 + std::sin(a) * len / 2),
                 cv::Scalar(1.0));
        kernel /= std::max(1e-6, cv::sum(kernel)[0]);
        cv::filter2D(lit, lit, -1, kernel);
    }
    cv::Mat grain(size, CV_32F);
    rng.fill(grain, cv::RNG::NORMAL, 0.0, Uniform(rng, 0.5, 9.0));
    lit += grain;
    cv::Mat out;
    lit.convertTo(out, CV_8U);
    cv::imencode(".jpg", out, photo.jpeg, {cv::IMWRITE_JPEG_QUALITY, rng.uniform(40, 96)});
    return photo;
}

}  // namespace velmo::bench
