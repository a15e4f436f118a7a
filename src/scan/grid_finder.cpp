#include "scan/grid_finder.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <vector>

namespace velmo::scan {

namespace {

constexpr int kSide = 8 * kWarpCell;
// Outlines are looked for at this size; the warp is taken from the picture as read.
constexpr int kFindSide = 900;
constexpr std::size_t kMaxOutlines = 12;
// Dark filled squares taken as fiducial candidates, the largest first.
constexpr std::size_t kMaxMarks = 10;
// Frames of marks tried, the likeliest first.
constexpr std::size_t kMaxFrames = 6;

using Quad = std::array<cv::Point2f, 4>;

// Top left, top right, bottom right, bottom left, as the picture shows them.
template <typename Point>
Quad Ordered(const std::vector<Point>& points, double scale) {
    Quad quad{};
    const auto key = [](const Point& p, int which) {
        switch (which) {
            case 0:
                return -(p.x + p.y);
            case 1:
                return p.x - p.y;
            case 2:
                return p.x + p.y;
            default:
                return p.y - p.x;
        }
    };
    for (int which = 0; which < 4; ++which) {
        const auto best = std::max_element(
            points.begin(), points.end(),
            [&](const Point& a, const Point& b) { return key(a, which) < key(b, which); });
        quad[static_cast<std::size_t>(which)] =
            cv::Point2f(static_cast<float>(best->x / scale), static_cast<float>(best->y / scale));
    }
    return quad;
}

std::array<cv::Point2f, 4> SquareCorners(float from, float to) {
    return {cv::Point2f(from, from), cv::Point2f(to, from), cv::Point2f(to, to),
            cv::Point2f(from, to)};
}

cv::Mat TransformTo(const Quad& corners, int margin) {
    const auto m = static_cast<float>(margin);
    const auto target = SquareCorners(m, m + static_cast<float>(kSide));
    return cv::getPerspectiveTransform(corners.data(), target.data());
}

cv::Mat WarpTo(const cv::Mat& gray, const Quad& corners, int margin) {
    cv::Mat warped;
    cv::warpPerspective(gray, warped, TransformTo(corners, margin),
                        cv::Size(kSide + 2 * margin, kSide + 2 * margin), cv::INTER_LINEAR,
                        cv::BORDER_REPLICATE);
    return warped;
}

cv::Mat Ink(const cv::Mat& gray, double offset = 8.0) {
    cv::Mat ink;
    cv::adaptiveThreshold(gray, ink, 1, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 31,
                          offset);
    return ink;
}

// How many of the seven inner lines run across the warped grid in one direction: a line is a
// row (or column) of pixels near its place that is mostly ink.
int InnerLines(const cv::Mat& ink, bool vertical) {
    cv::Mat profile;
    cv::reduce(ink, profile, vertical ? 0 : 1, cv::REDUCE_AVG, CV_32F);
    int lines = 0;
    for (int i = 1; i < 8; ++i) {
        float best = 0.0F;
        for (int d = -5; d <= 5; ++d) best = std::max(best, profile.at<float>(i * kWarpCell + d));
        if (best > 0.45F) ++lines;
    }
    return lines;
}

// Whether the warped square shows the seven inner lines each way, faint (printed pale) or not.
bool ShowsInnerLines(const cv::Mat& warped) {
    for (const double offset : {8.0, 3.0}) {
        const cv::Mat ink = Ink(warped, offset);
        if (InnerLines(ink, true) >= 6 && InnerLines(ink, false) >= 6) return true;
    }
    return false;
}

// The perspective transform taking `from` nearest to `to`, by least squares.
std::optional<cv::Mat> Homography(const std::vector<cv::Point2f>& from,
                                  const std::vector<cv::Point2f>& to) {
    const int n = static_cast<int>(from.size());
    cv::Mat a(2 * n, 8, CV_64F, cv::Scalar(0));
    cv::Mat b(2 * n, 1, CV_64F);
    for (int k = 0; k < n; ++k) {
        const double x = from[static_cast<std::size_t>(k)].x;
        const double y = from[static_cast<std::size_t>(k)].y;
        const double u = to[static_cast<std::size_t>(k)].x;
        const double v = to[static_cast<std::size_t>(k)].y;
        auto* r = a.ptr<double>(2 * k);
        r[0] = x;
        r[1] = y;
        r[2] = 1.0;
        r[6] = -u * x;
        r[7] = -u * y;
        auto* s = a.ptr<double>(2 * k + 1);
        s[3] = x;
        s[4] = y;
        s[5] = 1.0;
        s[6] = -v * x;
        s[7] = -v * y;
        b.at<double>(2 * k) = u;
        b.at<double>(2 * k + 1) = v;
    }
    cv::Mat h;
    if (!cv::solve(a, b, h, cv::DECOMP_SVD)) return std::nullopt;
    cv::Mat m(3, 3, CV_64F);
    for (int k = 0; k < 8; ++k) m.at<double>(k / 3, k % 3) = h.at<double>(k);
    m.at<double>(2, 2) = 1.0;
    return m;
}

// Where the grid's lines run on a warp of the picture `margin` pixels wider than the grid:
// each of the nine lines each way is found on the eight rows (or columns) of cells it crosses,
// within `reach` pixels of where the warp puts it, and fitted; the 81 crossings then give the
// correction of the warp. Nothing when too few lines are seen.
std::optional<cv::Mat> LineCorrection(const cv::Mat& warped, int margin, int reach) {
    cv::Mat dark;
    warped.convertTo(dark, CV_32F, -1.0, 255.0);
    cv::Mat background;
    cv::blur(dark, background, cv::Size(kWarpCell / 2 + 1, kWarpCell / 2 + 1));
    dark = cv::max(dark - background, 0.0);
    cv::Mat columns;  // per band of rows, the darkness of each column
    cv::Mat rows;     // per band of columns, the darkness of each row
    const int band = kWarpCell / 2;
    std::array<std::array<cv::Vec4f, 9>, 2> lines{};
    std::array<std::array<bool, 9>, 2> fitted{};
    int seen = 0;
    for (int vertical = 0; vertical < 2; ++vertical) {
        for (int i = 0; i <= 8; ++i) {
            const int expected = margin + i * kWarpCell;
            std::vector<cv::Point2f> points;
            for (int j = 0; j < 8; ++j) {
                const int from = margin + j * kWarpCell + kWarpCell / 4;
                const cv::Rect strip = vertical != 0
                                           ? cv::Rect(expected - reach, from, 2 * reach + 1, band)
                                           : cv::Rect(from, expected - reach, band, 2 * reach + 1);
                if ((strip & cv::Rect(0, 0, dark.cols, dark.rows)) != strip) continue;
                cv::Mat profile;
                cv::reduce(dark(strip), profile, vertical != 0 ? 0 : 1, cv::REDUCE_SUM, CV_32F);
                if (vertical == 0) profile = profile.t();
                const auto* p = profile.ptr<float>(0);
                const int n = profile.cols;
                const int peak = static_cast<int>(std::max_element(p, p + n) - p);
                float mean = 0.0F;
                for (int k = 0; k < n; ++k) mean += p[k];
                mean /= static_cast<float>(n);
                if (p[peak] < 3.0F * mean || p[peak] < 4.0F * static_cast<float>(band)) continue;
                float offset = 0.0F;
                if (peak > 0 && peak + 1 < n) {
                    const float down = p[peak - 1] - 2.0F * p[peak] + p[peak + 1];
                    if (down < 0.0F) offset = 0.5F * (p[peak - 1] - p[peak + 1]) / down;
                }
                const float across = static_cast<float>(expected - reach + peak) + offset;
                const float along = static_cast<float>(from) + static_cast<float>(band) / 2.0F;
                points.push_back(vertical != 0 ? cv::Point2f(across, along)
                                               : cv::Point2f(along, across));
            }
            if (points.size() < 4) continue;
            cv::fitLine(points, lines[vertical][i], cv::DIST_HUBER, 0, 0.01, 0.01);
            fitted[vertical][i] = true;
            ++seen;
        }
    }
    if (seen < 12) return std::nullopt;
    // Line centres on the sheet: the border is drawn inward from the grid's edge, twice as thick.
    const auto ideal = [&](int i) {
        const float edge = i == 0 ? 0.025F : (i == 8 ? -0.025F : 0.0125F);
        return static_cast<float>(margin) + (static_cast<float>(i) + edge) * kWarpCell;
    };
    std::vector<cv::Point2f> found;
    std::vector<cv::Point2f> meant;
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            if (!fitted[1][i] || !fitted[0][j]) continue;
            const cv::Vec4f& a = lines[1][i];  // vertical line i
            const cv::Vec4f& b = lines[0][j];  // horizontal line j
            const float det = a[0] * (-b[1]) - a[1] * (-b[0]);
            if (std::abs(det) < 1e-3F) continue;
            const float dx = b[2] - a[2];
            const float dy = b[3] - a[3];
            const float t = (dx * (-b[1]) - dy * (-b[0])) / det;
            found.emplace_back(a[2] + t * a[0], a[3] + t * a[1]);
            meant.emplace_back(ideal(i), ideal(j));
        }
    }
    if (found.size() < 16) return std::nullopt;
    // Least squares, then again without the crossings more than two pixels off (a line
    // pulled aside by a digit).
    std::optional<cv::Mat> correction = Homography(found, meant);
    if (!correction) return std::nullopt;
    std::vector<cv::Point2f> moved;
    cv::perspectiveTransform(found, moved, *correction);
    std::vector<cv::Point2f> keptFound;
    std::vector<cv::Point2f> keptMeant;
    for (std::size_t k = 0; k < found.size(); ++k) {
        if (cv::norm(moved[k] - meant[k]) > 2.0) continue;
        keptFound.push_back(found[k]);
        keptMeant.push_back(meant[k]);
    }
    if (keptFound.size() < 16) return std::nullopt;
    return Homography(keptFound, keptMeant);
}

// The corners moved onto the grid's lines as the picture shows them.
Quad Refined(const cv::Mat& gray, const Quad& corners) {
    Quad quad = corners;
    const int margin = kWarpCell / 2;
    for (const int reach : {kWarpCell * 2 / 5, kWarpCell / 5}) {
        const cv::Mat toWarp = TransformTo(quad, margin);
        const cv::Mat warped = WarpTo(gray, quad, margin);
        const std::optional<cv::Mat> correction = LineCorrection(warped, margin, reach);
        if (!correction) return quad;
        const cv::Mat back = (*correction * toWarp).inv();
        const auto m = static_cast<float>(margin);
        const auto target = SquareCorners(m, m + static_cast<float>(kSide));
        std::vector<cv::Point2f> moved;
        cv::perspectiveTransform(std::vector<cv::Point2f>(target.begin(), target.end()), moved,
                                 back);
        for (std::size_t i = 0; i < 4; ++i) quad[i] = moved[i];
    }
    return quad;
}

// The mean ink of a strip beside the grid, in the margin-warped picture.
double StripInk(const cv::Mat& ink, int margin, int side) {
    const int near = margin - kWarpCell * 6 / 10;
    const int far = margin + kSide + kWarpCell * 2 / 10;
    const int depth = kWarpCell * 4 / 10;
    cv::Rect strip;
    switch (side) {
        case 0:  // above
            strip = cv::Rect(margin, near, kSide, depth);
            break;
        case 1:  // right
            strip = cv::Rect(far, margin, depth, kSide);
            break;
        case 2:  // below
            strip = cv::Rect(margin, far, kSide, depth);
            break;
        default:  // left
            strip = cv::Rect(near, margin, depth, kSide);
            break;
    }
    return cv::mean(ink(strip))[0];
}

double CentreDarkness(const cv::Mat& warped, int row, int col) {
    const int quarter = kWarpCell / 4;
    const cv::Rect middle(col * kWarpCell + quarter + kWarpCell / 8,
                          row * kWarpCell + quarter + kWarpCell / 8, kWarpCell / 4, kWarpCell / 4);
    return 255.0 - cv::mean(warped(middle))[0];
}

// Four-cornered outlines in the ink of the small picture, the largest first, in the picture's
// own pixels.
std::vector<Quad> Outlines(const cv::Mat& small, double scale, double offset) {
    cv::Mat edges = Ink(small, offset) * 255;
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(edges, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    const double minArea = 0.04 * small.cols * small.rows;
    std::vector<std::pair<double, Quad>> outlines;
    for (const auto& contour : contours) {
        const double area = cv::contourArea(contour);
        if (area < minArea) continue;
        std::vector<cv::Point> corners;
        cv::approxPolyDP(contour, corners, 0.03 * cv::arcLength(contour, true), true);
        if (corners.size() != 4 || !cv::isContourConvex(corners)) continue;
        outlines.emplace_back(area, Ordered(corners, scale));
    }
    std::sort(outlines.begin(), outlines.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    if (outlines.size() > kMaxOutlines) outlines.resize(kMaxOutlines);
    std::vector<Quad> quads;
    quads.reserve(outlines.size());
    for (const auto& outline : outlines) quads.push_back(outline.second);
    return quads;
}

struct Mark {
    cv::Point2f centre;
    std::array<cv::Point2f, 4> box{};
    double area = 0.0;
};

// Whether the blob inside `rect` is solidly dark against what surrounds it: a printed mark is,
// a letter or a digit blurred into a blob is not.
bool SolidlyDark(const cv::Mat& small, const cv::Rect& rect) {
    const cv::Rect picture(0, 0, small.cols, small.rows);
    const cv::Rect inner = cv::Rect(rect.x + rect.width / 4, rect.y + rect.height / 4,
                                    std::max(1, rect.width / 2), std::max(1, rect.height / 2)) &
                           picture;
    const cv::Rect outer = cv::Rect(rect.x - rect.width / 2, rect.y - rect.height / 2,
                                    rect.width * 2, rect.height * 2) &
                           picture;
    const cv::Rect within = rect & picture;
    if (inner.area() == 0 || outer.area() <= within.area()) return false;
    const double innerMean = cv::mean(small(inner))[0];
    const double ring = (cv::sum(small(outer))[0] - cv::sum(small(within))[0]) /
                        static_cast<double>(outer.area() - within.area());
    return ring - innerMean >= 0.55 * ring;
}

// A mark is 0.6 of a cell a side; how far, in the logarithm of its area on the sheet, a mark
// may be from that when the frame is right.
constexpr double kMarkArea = 0.36;
constexpr double kMarkAreaSlack = 0.6;

// The grids that fiducial marks would frame: filled dark squares, each a cell diagonally outside
// a corner of the grid (centre to corner), 0.6 of a cell a side; the frames whose marks have
// the size the frame gives them first.
std::vector<Quad> FramedByMarks(const cv::Mat& small, double scale) {
    cv::Mat dark;
    cv::adaptiveThreshold(small, dark, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 51,
                          25);
    std::vector<std::vector<cv::Point>> contours;
    // Every outline, not the outer ones only: a mark sits inside the paper's outline.
    cv::findContours(dark, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    const double picture = static_cast<double>(small.cols) * small.rows;
    std::vector<Mark> marks;
    for (const auto& contour : contours) {
        const double area = cv::contourArea(contour);
        if (area < 40.0 || area < 1e-4 * picture || area > 0.01 * picture) continue;
        const cv::RotatedRect box = cv::minAreaRect(contour);
        const double boxArea = static_cast<double>(box.size.area());
        const double longer = std::max(box.size.width, box.size.height);
        const double shorter = std::min(box.size.width, box.size.height);
        if (boxArea <= 0.0 || area < 0.84 * boxArea || longer > 1.5 * shorter) continue;
        std::vector<cv::Point> corners;
        cv::approxPolyDP(contour, corners, 0.08 * cv::arcLength(contour, true), true);
        if (corners.size() != 4 || !SolidlyDark(small, cv::boundingRect(contour))) continue;
        Mark mark{box.center, {}, area};
        box.points(mark.box.data());
        marks.push_back(mark);
    }
    std::sort(marks.begin(), marks.end(),
              [](const Mark& a, const Mark& b) { return a.area > b.area; });
    if (marks.size() > kMaxMarks) marks.resize(kMaxMarks);

    // (how far the marks are from their size, the grid's corners)
    std::vector<std::pair<double, Quad>> framed;
    const auto frame = [&](const std::vector<cv::Point2f>& centres,
                           const std::vector<const Mark*>& seen, double penalty) {
        const Quad ordered = Ordered(centres, 1.0);
        std::vector<cv::Point2f> outline(ordered.begin(), ordered.end());
        if (!cv::isContourConvex(outline)) return;
        // A photo foreshortens a side to no less than a half of the one across from it.
        for (std::size_t i = 0; i < 2; ++i) {
            const double one = cv::norm(ordered[i + 1] - ordered[i]);
            const double other = cv::norm(ordered[(i + 3) % 4] - ordered[i + 2]);
            if (one < 0.5 * other || other < 0.5 * one) return;
        }
        const auto marksAt = SquareCorners(-1.0F, 9.0F);
        cv::Mat toSheet = cv::getPerspectiveTransform(ordered.data(), marksAt.data());
        // Four centres place the grid; three leave the foreshortening to guess, and the marks'
        // own corners, each matched to where it belongs on the sheet, settle it.
        if (seen.size() < 4) {
            std::vector<cv::Point2f> inPicture;
            std::vector<cv::Point2f> onSheet;
            for (const Mark* mark : seen) {
                std::vector<cv::Point2f> moved;
                cv::perspectiveTransform(
                    std::vector<cv::Point2f>(mark->box.begin(), mark->box.end()), moved, toSheet);
                for (std::size_t k = 0; k < 4; ++k) {
                    const cv::Point2f p = moved[k];
                    const float half = static_cast<float>(std::sqrt(kMarkArea)) / 2.0F;
                    const cv::Point2f centre(p.x < 4.0F ? -1.0F : 9.0F, p.y < 4.0F ? -1.0F : 9.0F);
                    const cv::Point2f side(p.x < centre.x ? -half : half,
                                           p.y < centre.y ? -half : half);
                    inPicture.push_back(mark->box[k]);
                    onSheet.push_back(centre + side);
                }
            }
            const std::optional<cv::Mat> fitted = Homography(inPicture, onSheet);
            if (!fitted) return;
            toSheet = *fitted;
        }
        double off = penalty;
        for (const Mark* mark : seen) {
            std::vector<cv::Point2f> moved;
            cv::perspectiveTransform(std::vector<cv::Point2f>(mark->box.begin(), mark->box.end()),
                                     moved, toSheet);
            const double area = cv::contourArea(moved);
            if (area <= 0.0) return;
            const double far = std::abs(std::log(area / kMarkArea));
            if (far > kMarkAreaSlack) return;
            off += far / static_cast<double>(seen.size());
        }
        const auto gridAt = SquareCorners(0.0F, 8.0F);
        std::vector<cv::Point2f> grid;
        cv::perspectiveTransform(std::vector<cv::Point2f>(gridAt.begin(), gridAt.end()), grid,
                                 toSheet.inv());
        Quad quad{};
        for (std::size_t i = 0; i < 4; ++i) quad[i] = grid[i] * static_cast<float>(1.0 / scale);
        framed.emplace_back(off, quad);
    };
    const std::size_t n = marks.size();
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            for (std::size_t c = b + 1; c < n; ++c)
                for (std::size_t d = c + 1; d < n; ++d) {
                    std::vector<cv::Point2f> centres;
                    std::vector<const Mark*> seen;
                    for (const std::size_t k : {a, b, c, d}) {
                        centres.push_back(marks[k].centre);
                        seen.push_back(&marks[k]);
                    }
                    frame(centres, seen, 0.0);
                }
    // A mark out of the picture or covered: three at a right angle give the fourth; such a
    // frame comes after those of four.
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            for (std::size_t c = a + 1; c < n; ++c) {
                if (b == a || b == c) continue;
                const cv::Point2f u = marks[a].centre - marks[b].centre;
                const cv::Point2f v = marks[c].centre - marks[b].centre;
                const double lu = cv::norm(u);
                const double lv = cv::norm(v);
                if (lu <= 0.0 || lv <= 0.0 || std::abs(u.dot(v)) > 0.25 * lu * lv ||
                    std::max(lu, lv) > 1.4 * std::min(lu, lv))
                    continue;
                frame({marks[a].centre, marks[b].centre, marks[c].centre, marks[a].centre + v},
                      {&marks[a], &marks[b], &marks[c]}, kMarkAreaSlack);
            }
    std::sort(framed.begin(), framed.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    if (framed.size() > kMaxFrames) framed.resize(kMaxFrames);
    std::vector<Quad> quads;
    quads.reserve(framed.size());
    for (const auto& f : framed) quads.push_back(f.second);
    return quads;
}

// The quarter turns that bring the labels above and left of the grid, and how clearly they do.
std::pair<int, double> Orientation(const cv::Mat& gray, const Quad& corners) {
    const int margin = kWarpCell;
    const cv::Mat wide = Ink(WarpTo(gray, corners, margin));
    std::array<double, 4> strips{};
    for (int side = 0; side < 4; ++side)
        strips[static_cast<std::size_t>(side)] = StripInk(wide, margin, side);
    int turns = 0;
    double best = -1.0;
    for (int k = 0; k < 4; ++k) {
        const double labels = strips[static_cast<std::size_t>(k)] +
                              strips[static_cast<std::size_t>((k + 3) % 4)] -
                              strips[static_cast<std::size_t>((k + 1) % 4)] -
                              strips[static_cast<std::size_t>((k + 2) % 4)];
        if (labels > best) {
            best = labels;
            turns = k;
        }
    }
    return {turns, best};
}

}  // namespace

cv::Mat WarpGrid(const cv::Mat& gray, const std::array<cv::Point2f, 4>& corners) {
    return WarpTo(gray, corners, 0);
}

GridFinding FindGrid(const cv::Mat& gray) {
    GridFinding finding;
    if (gray.empty() || gray.cols < 64 || gray.rows < 64) {
        finding.error = "the picture is too small to hold a sheet";
        return finding;
    }
    const double scale =
        std::min(1.0, static_cast<double>(kFindSide) / std::max(gray.cols, gray.rows));
    cv::Mat small;
    cv::resize(gray, small, cv::Size(), scale, scale, cv::INTER_AREA);

    // The fiducials frame the grid best when the sheet has them; then the outlines of dark
    // lines, then of faint ones (a grid printed pale).
    bool sawGrid = false;
    const auto tryQuads = [&](const std::vector<Quad>& quads, bool framed) {
        for (const Quad& rough : quads) {
            const Quad corners = Refined(gray, rough);
            // A grid lies on the picture: corners fitted past its edge would warp only padding.
            const bool onPicture = std::all_of(corners.begin(), corners.end(), [&](const auto& c) {
                return std::isfinite(c.x) && std::isfinite(c.y) && c.x >= -1 && c.y >= -1 &&
                       c.x <= gray.cols + 1 && c.y <= gray.rows + 1;
            });
            if (!onPicture) continue;
            // Four marks in their places vouch for a grid too faint to show its lines.
            if (!framed && !ShowsInnerLines(WarpTo(gray, corners, 0))) continue;
            sawGrid = true;
            // Upright, the letters stand above the grid and the digits to its left.
            const auto [turns, clarity] = Orientation(gray, corners);
            Quad upright{};
            for (int i = 0; i < 4; ++i) {
                upright[static_cast<std::size_t>(i)] =
                    corners[static_cast<std::size_t>((i + turns) % 4)];
            }
            // The starting discs: black (filled) on E4 and D5, white (a ring) on D4 and E5.
            const cv::Mat warped = WarpTo(gray, upright, 0);
            const double black =
                std::min(CentreDarkness(warped, 3, 4), CentreDarkness(warped, 4, 3));
            const double white =
                std::max(CentreDarkness(warped, 3, 3), CentreDarkness(warped, 4, 4));
            if (clarity < 0.02 || black < white + 40.0) continue;
            finding.found = true;
            finding.corners = upright;
            finding.quarterTurns = turns;
            return true;
        }
        return false;
    };
    if (tryQuads(FramedByMarks(small, scale), true) ||
        tryQuads(Outlines(small, scale, 8.0), false) ||
        tryQuads(Outlines(small, scale, 3.0), false))
        return finding;
    finding.error = sawGrid ? "a grid was found, but not which way up the sheet is"
                            : "no scoresheet grid was found on the picture";
    return finding;
}

}  // namespace velmo::scan
