#include "scan/grid_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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
// How much the warp is smoothed against grain when the lines are looked for a last time.
constexpr double kGrain = 1.0;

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

// Where a grid line was seen on one cell it runs along, in the warp: `across` the line, at
// `along` it.
struct LinePoint {
    int line = 0;
    float across = 0.0F;
    float along = 0.0F;
};

// Where line centres lie on the sheet, in the warp: the border is drawn inward from the grid's
// edge, twice as thick as the inner lines.
float IdealLine(int margin, int i) {
    const float edge = i == 0 ? 0.025F : (i == 8 ? -0.025F : 0.0125F);
    return static_cast<float>(margin) + (static_cast<float>(i) + edge) * kWarpCell;
}

// The lines of one direction as one smooth field: how far a line is from where the warp puts
// it, as a polynomial in where it should be (to the first power: a perspective left over; a
// higher one runs wild past the last line seen) and in where along it (to the third: a page
// curled under the camera bends its lines).
class LineField {
public:
    static constexpr int kAcross = 2;
    static constexpr int kAlong = 4;
    static constexpr std::size_t kTerms = kAcross * kAlong;

    explicit LineField(int margin) : margin_(margin) {}

    // Where line `i` runs at `along`.
    float At(int i, float along) const { return At(IdealLine(margin_, i), along); }

    // Where the line that belongs `across` runs at `along`.
    float At(float across, float along) const {
        const std::array<double, kTerms> t = Terms(across, along);
        double shift = 0.0;
        for (std::size_t k = 0; k < kTerms; ++k) shift += coefficients_[k] * t[k];
        return across + static_cast<float>(shift);
    }

    float Residual(const LinePoint& point) const {
        return std::abs(point.across - At(point.line, point.along));
    }

    // Fits the field to the points, leaving out those a digit pulled aside; false when too few
    // are left to trust it.
    bool Fit(const std::vector<LinePoint>& points) {
        for (const float within : {1e9F, 5.0F, 2.5F}) {
            std::vector<const LinePoint*> kept;
            for (const LinePoint& p : points)
                if (Residual(p) <= within) kept.push_back(&p);
            if (kept.size() < 3 * kTerms) return false;
            cv::Mat a(static_cast<int>(kept.size()), static_cast<int>(kTerms), CV_64F);
            cv::Mat b(static_cast<int>(kept.size()), 1, CV_64F);
            for (std::size_t k = 0; k < kept.size(); ++k) {
                const float ideal = IdealLine(margin_, kept[k]->line);
                const std::array<double, kTerms> t = Terms(ideal, kept[k]->along);
                auto* row = a.ptr<double>(static_cast<int>(k));
                for (std::size_t c = 0; c < kTerms; ++c) row[c] = t[c];
                b.at<double>(static_cast<int>(k)) = kept[k]->across - ideal;
            }
            cv::Mat x;
            if (!cv::solve(a, b, x, cv::DECOMP_SVD)) return false;
            for (std::size_t c = 0; c < kTerms; ++c)
                coefficients_[c] = x.at<double>(static_cast<int>(c));
        }
        return true;
    }

private:
    std::array<double, kTerms> Terms(float across, float along) const {
        const double middle = margin_ + kSide / 2.0;
        const double u = (across - middle) / (kSide / 2.0);
        const double v = (along - middle) / (kSide / 2.0);
        std::array<double, kTerms> t{};
        double pu = 1.0;
        for (int a = 0; a < kAcross; ++a, pu *= u) {
            double pv = 1.0;
            for (int b = 0; b < kAlong; ++b, pv *= v)
                t[static_cast<std::size_t>(a * kAlong + b)] = pu * pv;
        }
        return t;
    }

    int margin_;
    std::array<double, kTerms> coefficients_{};
};

// A grid line is looked for on the middle half of each cell it runs along, away from the
// crossings.
constexpr int kBand = kWarpCell / 2;

float BandMiddle(int margin, int j) {
    const int middle = margin + j * kWarpCell + kWarpCell / 4 + kBand / 2;
    return static_cast<float>(middle);
}

// How dark the warp is, for the lines of each direction (horizontal, vertical): the darkness
// above the paper's that runs three quarters of a cell along the line. A pale line keeps it;
// the bolder strokes of the digits beside it do not. `grain` smooths the warp first (a
// Gaussian's sigma in warp pixels, none at 0): the brightest nearby is then the paper's and not
// the grain's, and a pale line breaks up less.
std::array<cv::Mat, 2> LineDarkness(const cv::Mat& picture, double grain = 0.0) {
    cv::Mat warped = picture;
    if (grain > 0.0) cv::GaussianBlur(picture, warped, cv::Size(), grain);
    // The paper is the brightest nearby: a line or a stroke is thinner than the window.
    const int window = kWarpCell / 6;
    cv::Mat paper;
    cv::dilate(warped, paper, cv::getStructuringElement(cv::MORPH_RECT, {window, window}));
    cv::blur(paper, paper, {window, window});
    cv::Mat dark;
    cv::subtract(paper, warped, dark, cv::noArray(), CV_32F);
    dark = cv::max(dark, 0.0);
    std::array<cv::Mat, 2> darkness;
    const int smooth = kWarpCell / 8;
    const int length = kWarpCell * 3 / 4;
    for (int vertical = 0; vertical < 2; ++vertical) {
        cv::Mat& out = darkness[static_cast<std::size_t>(vertical)];
        // Grain is averaged away along the line first, or it would break the line up.
        cv::blur(dark, out, vertical != 0 ? cv::Size(1, smooth) : cv::Size(smooth, 1));
        const cv::Size element = vertical != 0 ? cv::Size(1, length) : cv::Size(length, 1);
        cv::morphologyEx(out, out, cv::MORPH_OPEN,
                         cv::getStructuringElement(cv::MORPH_RECT, element));
    }
    return darkness;
}

// The darkness across a line on cell `j` along it, `reach` pixels each side of `centre`; empty
// where that leaves the warp.
std::vector<float> Profile(const cv::Mat& darkness, bool vertical, int margin, int j, int centre,
                           int reach) {
    const int from = margin + j * kWarpCell + kWarpCell / 4;
    const cv::Rect strip = vertical ? cv::Rect(centre - reach, from, 2 * reach + 1, kBand)
                                    : cv::Rect(from, centre - reach, kBand, 2 * reach + 1);
    if ((strip & cv::Rect(0, 0, darkness.cols, darkness.rows)) != strip) return {};
    cv::Mat profile;
    cv::reduce(darkness(strip), profile, vertical ? 0 : 1, cv::REDUCE_SUM, CV_32F);
    return std::vector<float>(profile.begin<float>(), profile.end<float>());
}

// How far each side of a line its profile is taken: wide enough that a blurred border line
// takes less than half of it, within the margin of the warp.
constexpr int kWide = kWarpCell * 2 / 5;

// The line's place in a profile: its darkest point within `search` of the middle, to a fraction
// of a pixel, as an offset from the middle; nothing when it does not stand out of the profile.
std::optional<float> LineIn(const std::vector<float>& p, int search) {
    const int n = static_cast<int>(p.size());
    const int middle = n / 2;
    const auto first = p.begin() + std::max(0, middle - search);
    const auto last = p.begin() + std::min(n, middle + search + 1);
    const int peak = static_cast<int>(std::max_element(first, last) - p.begin());
    // What the cell shows beside the line: a line is narrower than half the profile.
    std::vector<float> sorted = p;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.end());
    const float beside = sorted[static_cast<std::size_t>(n / 2)];
    const auto at = [&](int k) { return p[static_cast<std::size_t>(k)]; };
    // Grain leaves the paper a little dark all over: the line must stand above that.
    if (at(peak) < 1.5F * beside || at(peak) < beside + 3.0F * static_cast<float>(kBand))
        return std::nullopt;
    float offset = 0.0F;
    if (peak > 0 && peak + 1 < n) {
        const float down = at(peak - 1) - 2.0F * at(peak) + at(peak + 1);
        if (down < 0.0F) offset = 0.5F * (at(peak - 1) - at(peak + 1)) / down;
    }
    return static_cast<float>(peak - middle) + offset;
}

// The places of the grid's lines on a warp `margin` pixels wider than the grid, each of the
// nine lines each way within `reach` of where the warp puts it: first where the line runs on
// most of its cells (digits cross it on a few), then where on each cell.
std::array<std::vector<LinePoint>, 2> LinePoints(const std::array<cv::Mat, 2>& darkness, int margin,
                                                 int reach) {
    // A line the rough corners leave tilted a little, or a curled page bends, runs off its
    // straight course by up to this much.
    constexpr int kSlack = 5;
    std::array<std::vector<LinePoint>, 2> points;
    for (int vertical = 0; vertical < 2; ++vertical) {
        const cv::Mat& dark = darkness[static_cast<std::size_t>(vertical)];
        for (int i = 0; i <= 8; ++i) {
            const int expected = margin + i * kWarpCell;
            std::vector<std::vector<float>> profiles;
            profiles.reserve(8);
            for (int j = 0; j < 8; ++j)
                profiles.push_back(Profile(dark, vertical != 0, margin, j, expected, kWide));
            std::vector<float> typical(static_cast<std::size_t>(2 * kWide + 1), 0.0F);
            std::vector<float> here;
            for (int k = 0; k <= 2 * kWide; ++k) {
                here.clear();
                for (const auto& p : profiles) {
                    if (p.empty()) continue;
                    float best = 0.0F;
                    for (int s = std::max(0, k - kSlack); s <= std::min(2 * kWide, k + kSlack); ++s)
                        best = std::max(best, p[static_cast<std::size_t>(s)]);
                    here.push_back(best);
                }
                if (here.size() < 4) break;
                std::nth_element(here.begin(), here.begin() + here.size() / 2, here.end());
                typical[static_cast<std::size_t>(k)] = here[here.size() / 2];
            }
            const std::optional<float> line = LineIn(typical, reach);
            if (!line) continue;
            const int centre = expected + static_cast<int>(std::lround(*line));
            // From the middle out to each end, each cell looked at near where the line ran on
            // the one before: a bent line strays from its middle further than from its
            // neighbour.
            for (const int step : {-1, 1}) {
                float near = static_cast<float>(centre);
                for (int j = step < 0 ? 3 : 4; j >= 0 && j < 8; j += step) {
                    const int at = static_cast<int>(std::lround(near));
                    const std::vector<float> p = Profile(dark, vertical != 0, margin, j, at, kWide);
                    if (p.empty()) continue;
                    const std::optional<float> off =
                        LineIn(p, j == 3 || j == 4 ? 2 * kSlack : kSlack);
                    if (!off) continue;
                    near = static_cast<float>(at) + *off;
                    points[static_cast<std::size_t>(vertical)].push_back(
                        {i, near, BandMiddle(margin, j)});
                }
            }
        }
    }
    return points;
}

// The places of the lines on each cell near where the fields put them.
std::array<std::vector<LinePoint>, 2> PointsNear(const std::array<cv::Mat, 2>& darkness, int margin,
                                                 const std::array<LineField, 2>& fields) {
    std::array<std::vector<LinePoint>, 2> points;
    for (std::size_t d = 0; d < 2; ++d) {
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                const float along = BandMiddle(margin, j);
                const int centre = static_cast<int>(std::lround(fields[d].At(i, along)));
                const std::vector<float> p = Profile(darkness[d], d != 0, margin, j, centre, kWide);
                if (p.empty()) continue;
                const std::optional<float> at = LineIn(p, 3);
                if (at) points[d].push_back({i, static_cast<float>(centre) + *at, along});
            }
        }
    }
    return points;
}

struct Refinement {
    Quad corners{};
    // Whether the lines were found and fitted; the corners are the rough ones when not.
    bool fitted = false;
    // How many of the seven inner lines each way (horizontal, vertical) were seen along most
    // of their length where the fitted lines run.
    std::array<int, 2> innerLines{};
    // Whether both outer lines each way were seen so too: a frame a cell off the grid still
    // shows seven inner lines, one of them the grid's outer line.
    bool outerLines = false;
};

// The corners moved onto the grid's lines as the picture shows them: the lines are found near
// where the corners put them and fitted as two smooth fields, and the grid's corners are where
// the fields' outer lines meet. Rough corners far off take a few rounds, each warp nearer the
// grid than the last; the last round looks near where the lines were.
Refinement Refined(const cv::Mat& gray, const Quad& rough, double grain) {
    constexpr int kRounds = 5;
    const int margin = kWarpCell / 2;
    Quad corners = rough;
    bool last = false;
    for (int round = 0; round < kRounds; ++round) {
        last = last || round == kRounds - 1;
        const cv::Mat toWarp = TransformTo(corners, margin);
        const std::array<cv::Mat, 2> darkness = LineDarkness(WarpTo(gray, corners, margin), grain);
        std::array<std::vector<LinePoint>, 2> points =
            LinePoints(darkness, margin, last ? kWarpCell / 5 : kWarpCell * 2 / 5);
        std::array<LineField, 2> fields{LineField(margin), LineField(margin)};
        for (std::size_t d = 0; d < 2; ++d)
            if (!fields[d].Fit(points[d])) return {rough, false, {0, 0}};
        // Again near the fitted lines, which a bent page leaves off the straight ones.
        points = PointsNear(darkness, margin, fields);
        for (std::size_t d = 0; d < 2; ++d)
            if (!fields[d].Fit(points[d])) return {rough, false, {0, 0}};
        // A corner is where the outer vertical line (field 1, x along y) meets the outer
        // horizontal one (field 0, y along x).
        const auto corner = [&](float x, float y) {
            cv::Point2f p(x, y);
            for (int k = 0; k < 6; ++k) {
                p.x = fields[1].At(x, p.y);
                p.y = fields[0].At(y, p.x);
            }
            return p;
        };
        const auto low = static_cast<float>(margin);
        const auto high = static_cast<float>(margin + kSide);
        const std::vector<cv::Point2f> meant = {{low, low}, {high, low}, {high, high}, {low, high}};
        std::vector<cv::Point2f> inWarp;
        double move = 0.0;
        for (const cv::Point2f& m : meant) {
            inWarp.push_back(corner(m.x, m.y));
            move = std::max(move, cv::norm(inWarp.back() - m));
        }
        std::vector<cv::Point2f> moved;
        cv::perspectiveTransform(inWarp, moved, toWarp.inv());
        for (std::size_t i = 0; i < 4; ++i) corners[i] = moved[i];
        if (last) {
            Refinement refinement{corners, true, {0, 0}, true};
            for (std::size_t d = 0; d < 2; ++d) {
                std::array<int, 9> seen{};
                for (const LinePoint& p : points[d])
                    if (fields[d].Residual(p) <= 2.5F) ++seen[static_cast<std::size_t>(p.line)];
                for (std::size_t i = 1; i < 8; ++i)
                    refinement.innerLines[d] += seen[i] >= 5 ? 1 : 0;
                refinement.outerLines = refinement.outerLines && seen[0] >= 5 && seen[8] >= 5;
            }
            return refinement;
        }
        // Corners that hardly moved leave the lines where the next warp expects them.
        last = move < 2.0;
    }
    return {rough, false, {0, 0}};
}

// The mean ink of a strip beside the grid, in the margin-warped picture.
double StripInk(const cv::Mat& ink, int margin, int side) {
    // The strips lie about 0.2 to 0.6 of a cell outside the grid, clear of its border line. The
    // margin must therefore be at least 0.6 of a cell; FindGrid passes a whole one.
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
    // Starts three eighths into the cell and spans a quarter of it, so that a ring shows mostly
    // its paper middle.
    const cv::Rect middle(col * kWarpCell + quarter + kWarpCell / 8,
                          row * kWarpCell + quarter + kWarpCell / 8, kWarpCell / 4, kWarpCell / 4);
    return 255.0 - cv::mean(warped(middle))[0];
}

// Where nine evenly spaced lines run in a profile of line darkness: the first line and the
// spacing, when every one of the nine stands out of what lies between them.
std::optional<std::pair<int, double>> NineLines(const cv::Mat& profile) {
    const auto* p = profile.ptr<float>(0);
    const int n = profile.cols;
    std::vector<float> sorted(p, p + n);
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.end());
    const float typical = sorted[static_cast<std::size_t>(n / 2)];
    const auto near = [&](double at) {
        const int k = static_cast<int>(std::lround(at));
        float best = 0.0F;
        for (int d = -1; d <= 1; ++d)
            if (k + d >= 0 && k + d < n) best = std::max(best, p[k + d]);
        return best;
    };
    std::optional<std::pair<int, double>> found;
    double best = 0.0;
    // The grid takes from a quarter of the frame's side to all of it.
    for (double spacing = n / 32.0; spacing <= n / 8.0; spacing += 0.5) {
        for (int first = 0; first + 8.0 * spacing < n; ++first) {
            float weakest = std::numeric_limits<float>::max();
            double sum = 0.0;
            for (int k = 0; k <= 8; ++k) {
                const float v = near(first + k * spacing);
                weakest = std::min(weakest, v);
                sum += v;
            }
            if (weakest < 2.0F * typical + 1.0F || sum <= best) continue;
            best = sum;
            found = std::make_pair(first, spacing);
        }
    }
    return found;
}

// A grid inside a larger outline (the page's): the outline warped flat, the grid is where nine
// evenly spaced lines run each way. Its corners in the picture, or nothing.
std::optional<Quad> GridWithin(const cv::Mat& gray, const Quad& outline) {
    constexpr int kFlat = 768;
    const auto target = SquareCorners(0.0F, static_cast<float>(kFlat));
    const cv::Mat toFlat = cv::getPerspectiveTransform(outline.data(), target.data());
    cv::Mat flat;
    cv::warpPerspective(gray, flat, toFlat, cv::Size(kFlat, kFlat), cv::INTER_AREA,
                        cv::BORDER_REPLICATE);
    const std::array<cv::Mat, 2> darkness = LineDarkness(flat);
    cv::Mat rows;
    cv::Mat columns;
    cv::reduce(darkness[0], rows, 1, cv::REDUCE_AVG, CV_32F);
    cv::reduce(darkness[1], columns, 0, cv::REDUCE_AVG, CV_32F);
    const auto across = NineLines(columns);
    const auto down = NineLines(rows.t());
    if (!across || !down) return std::nullopt;
    const auto x0 = static_cast<float>(across->first);
    const auto x1 = static_cast<float>(across->first + 8.0 * across->second);
    const auto y0 = static_cast<float>(down->first);
    const auto y1 = static_cast<float>(down->first + 8.0 * down->second);
    const std::vector<cv::Point2f> inFlat = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<cv::Point2f> inPicture;
    cv::perspectiveTransform(inFlat, inPicture, toFlat.inv());
    Quad quad{};
    for (std::size_t i = 0; i < 4; ++i) quad[i] = inPicture[i];
    return quad;
}

// Four-cornered outlines in the ink of the small picture, the largest first, in the picture's
// own pixels.
std::vector<Quad> Outlines(const cv::Mat& small, double scale, double offset, bool joined) {
    cv::Mat edges = Ink(small, offset) * 255;
    // Thin pale lines shrunk with the picture break up; thickened, they join again.
    if (joined) cv::dilate(edges, edges, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(edges, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    const double minArea = 0.04 * small.cols * small.rows;
    std::vector<std::pair<double, Quad>> outlines;
    for (const auto& contour : contours) {
        const double area = cv::contourArea(contour);
        if (area < minArea) continue;
        std::vector<cv::Point> corners;
        cv::approxPolyDP(contour, corners, 0.03 * cv::arcLength(contour, true), true);
        if (corners.size() != 4 || !cv::isContourConvex(corners)) {
            // Digits written across the border bend its outline out here and there; the hull
            // about them still has four corners near the grid's.
            std::vector<cv::Point> hull;
            cv::convexHull(contour, hull);
            const double length = cv::arcLength(hull, true);
            for (const double tolerance : {0.02, 0.04, 0.06}) {
                cv::approxPolyDP(hull, corners, tolerance * length, true);
                if (corners.size() <= 4) break;
            }
            if (corners.size() != 4 || !cv::isContourConvex(corners)) continue;
        }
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

// A straight line of the picture: its normal's angle and its distance from the origin.
struct StraightLine {
    double theta = 0.0;
    double rho = 0.0;
    double votes = 0.0;
};

// Whether a line all but the same as this one is kept already: one line drawn thick votes in
// several neighbouring places, and the strongest, found first, stands for them.
bool NearOneOf(const std::vector<StraightLine>& kept, const StraightLine& line, double rho) {
    return std::any_of(kept.begin(), kept.end(), [&](const StraightLine& l) {
        return std::abs(l.rho - line.rho) < rho && std::abs(l.theta - line.theta) < 0.02;
    });
}

cv::Point2d Normal(double theta) { return {std::cos(theta), std::sin(theta)}; }

std::optional<cv::Point2d> Crossing(const StraightLine& a, const StraightLine& b) {
    const cv::Point2d n = Normal(a.theta);
    const cv::Point2d m = Normal(b.theta);
    const double det = n.x * m.y - n.y * m.x;
    if (std::abs(det) < 1e-6) return std::nullopt;
    return cv::Point2d((a.rho * m.y - b.rho * n.y) / det, (n.x * b.rho - m.x * a.rho) / det);
}

// The line's distance along the family's normal `theta` from `origin`.
double Place(const StraightLine& line, double theta, cv::Point2d origin) {
    // The same line, its normal turned the family's way.
    double t = line.theta;
    double rho = line.rho;
    if (std::cos(t - theta) < 0.0) {
        t += CV_PI;
        rho = -rho;
    }
    const cv::Point2d n = Normal(t);
    return rho - n.dot(origin);
}

// The outer pair of nine roughly evenly spaced lines among lines of one direction (at their
// `places` across it, with their `votes`), the likeliest first: the most inner lines where even
// spacing puts them, then the most votes.
std::vector<std::pair<std::size_t, std::size_t>> NineAmong(const std::vector<double>& places,
                                                           const std::vector<double>& votes,
                                                           double least, double most) {
    struct Pick {
        int inner = 0;
        double votes = 0.0;
        std::size_t first = 0;
        std::size_t last = 0;
    };
    std::vector<Pick> picks;
    const std::size_t n = places.size();
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = 0; b < n; ++b) {
            const double spacing = (places[b] - places[a]) / 8.0;
            if (spacing < least || spacing > most) continue;
            Pick pick{0, votes[a] + votes[b], a, b};
            for (int k = 1; k < 8; ++k) {
                const double want = places[a] + k * spacing;
                double best = 0.0;
                for (std::size_t c = 0; c < n; ++c)
                    if (std::abs(places[c] - want) < 0.2 * spacing) best = std::max(best, votes[c]);
                if (best > 0.0) {
                    ++pick.inner;
                    pick.votes += best;
                }
            }
            if (pick.inner >= 5) picks.push_back(pick);
        }
    }
    std::sort(picks.begin(), picks.end(), [](const Pick& x, const Pick& y) {
        return x.inner != y.inner ? x.inner > y.inner : x.votes > y.votes;
    });
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (const Pick& p : picks) {
        if (out.size() == 3) break;
        out.emplace_back(p.first, p.last);
    }
    return out;
}

// The median of the map's dark places, from a sample: grain leaves all of the map a little
// dark, and a line stands well above that.
double Typical(const cv::Mat& level) {
    cv::Mat some;
    level.reshape(1, 1).copyTo(some);
    std::vector<std::uint8_t> values;
    values.reserve(some.total() / 8);
    for (int k = 0; k < some.cols; k += 7) {
        const std::uint8_t v = some.at<std::uint8_t>(0, k);
        if (v > 0) values.push_back(v);
    }
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// How the picture's long lines are looked for; each way finds grids the other misses.
struct LineLook {
    // The longer side of the picture the lines are looked for in: a finer one keeps hairlines
    // apart from the digits.
    int side = 1400;
    // How far the map is smoothed across the lines: wider keeps a hairline that grain breaks
    // up, or one that runs a little off level.
    int across = 3;
    // Whether a line must stand out of what is typical about it rather than all over: a grainy
    // table otherwise outvotes the grid.
    bool localFloor = false;
};

// The long lines of the darkness map that run along the direction whose normal is `theta`
// (within a camera's tilt): the map turned to put them level, what lasts along them kept (a
// digit's strokes are short), and a straight line through the rest.
std::vector<StraightLine> LinesAlong(const cv::Mat& dark, double theta, double cell,
                                     const LineLook& look) {
    const double turn = (theta - CV_PI / 2.0) * 180.0 / CV_PI;
    const double side = std::hypot(dark.cols, dark.rows);
    const cv::Size canvas(static_cast<int>(side) + 2, static_cast<int>(side) + 2);
    cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(dark.cols / 2.0F, dark.rows / 2.0F), turn, 1.0);
    m.at<double>(0, 2) += (canvas.width - dark.cols) / 2.0;
    m.at<double>(1, 2) += (canvas.height - dark.rows) / 2.0;
    cv::Mat level;
    cv::warpAffine(dark, level, m, canvas, cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    cv::blur(level, level, cv::Size(9, look.across));
    const int length = std::max(15, static_cast<int>(cell * 1.2));
    cv::morphologyEx(level, level, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_RECT, {length, 1}));
    cv::Mat ink;
    if (look.localFloor) {
        // The table's grain leaves it darker in some places than others: a line stands well
        // above what is typical about it.
        cv::Mat around;
        const int reach = static_cast<int>(cell * 3) | 1;
        cv::blur(level, around, {reach, reach});
        ink = level > cv::max(around * 2.5, 3.0);
    } else {
        ink = level > std::max(3.0, 2.5 * Typical(level));
    }
    // Only the darkest row across each line or stroke votes: a bold stroke would outvote a
    // thin line by its width, where a line should win by its length.
    cv::Mat crest;
    cv::dilate(level, crest, cv::getStructuringElement(cv::MORPH_RECT, {1, 3}));
    ink &= level >= crest;
    std::vector<cv::Vec3f> found;
    cv::HoughLines(ink, found, 1.0, CV_PI / 720.0, std::max(20, static_cast<int>(cell * 2)), 0, 0,
                   CV_PI / 2.0 - 0.1, CV_PI / 2.0 + 0.1);
    std::vector<StraightLine> lines;
    const cv::Matx22d r(m.at<double>(0, 0), m.at<double>(0, 1), m.at<double>(1, 0),
                        m.at<double>(1, 1));
    const cv::Vec2d t(m.at<double>(0, 2), m.at<double>(1, 2));
    for (const cv::Vec3f& f : found) {
        // n'.(R p + t) = rho'  is  (R^T n').p = rho' - n'.t
        const cv::Vec2d nl(std::cos(f[1]), std::sin(f[1]));
        const cv::Vec2d n = r.t() * nl;
        const StraightLine line{std::atan2(n[1], n[0]), f[0] - nl.dot(t), f[2]};
        if (!NearOneOf(lines, line, 3.0)) lines.push_back(line);
        if (lines.size() == 200) break;
    }
    return lines;
}

// Grids framed by the long straight dark lines of the picture, found apart from any outline:
// a pale grid whose lines break up in the shrunk picture still shows them here, as two
// directions of nine roughly evenly spaced lines; its corners are where the outer ones meet.
std::vector<Quad> FramedByLines(const cv::Mat& gray, const LineLook& look) {
    const double scale =
        std::min(1.0, static_cast<double>(look.side) / std::max(gray.cols, gray.rows));
    cv::Mat work;
    cv::resize(gray, work, cv::Size(), scale, scale, cv::INTER_AREA);
    // Thin dark things on the paper; the edges of the page and of what lies on the table are
    // steps, not lines, and the closing leaves them out.
    cv::Mat dark;
    cv::GaussianBlur(work, dark, cv::Size(), 1.0);
    cv::morphologyEx(dark, dark, cv::MORPH_BLACKHAT,
                     cv::getStructuringElement(cv::MORPH_RECT, {9, 9}));
    cv::Mat ink;
    cv::threshold(dark, ink, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    std::vector<cv::Vec3f> found;
    const int shortSide = std::min(work.cols, work.rows);
    // A cell is at least an eighth of a grid a third of the short side, at most an eighth of
    // the long side.
    const double least = shortSide / 3.0 / 8.0 * 0.8;
    const double most = std::max(work.cols, work.rows) / 8.0;
    cv::HoughLines(ink, found, 1.0, CV_PI / 360.0, std::max(30, shortSide / 8));
    std::vector<StraightLine> lines;
    for (const cv::Vec3f& f : found) {
        const StraightLine line{f[1], f[0], f[2]};
        if (!NearOneOf(lines, line, 4.0)) lines.push_back(line);
        if (lines.size() == 80) break;
    }
    if (lines.size() < 10) return {};
    // The two directions: the angles (half turn about) with the most votes, a quarter turn
    // apart give or take a camera's tilt.
    constexpr int kBins = 180;
    std::array<double, kBins> histogram{};
    for (const StraightLine& l : lines) {
        const int bin = static_cast<int>(l.theta / CV_PI * kBins) % kBins;
        for (int d = -2; d <= 2; ++d)
            histogram[static_cast<std::size_t>((bin + d + kBins) % kBins)] += l.votes;
    }
    const auto angleOf = [&](int bin) { return (bin + 0.5) * CV_PI / kBins; };
    const int one =
        static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
    int other = -1;
    for (int d = 70; d <= 110; ++d) {
        const int bin = (one + d) % kBins;
        if (other < 0 ||
            histogram[static_cast<std::size_t>(bin)] > histogram[static_cast<std::size_t>(other)])
            other = bin;
    }
    std::array<double, 2> directions = {angleOf(one), angleOf(other)};
    std::array<std::vector<StraightLine>, 2> families;
    families[0] = LinesAlong(dark, directions[0], least, look);
    // Slanted handwriting can outvote the grid's second direction: a quarter turn from the
    // first, give or take a tilt, is tried too, and the one of the strongest lines kept.
    const auto strength = [](const std::vector<StraightLine>& found) {
        double sum = 0.0;
        for (std::size_t k = 0; k < found.size() && k < 12; ++k) sum += found[k].votes;
        return sum;
    };
    double strongest = -1.0;
    const double across = directions[0] + CV_PI / 2.0;
    for (const double theta : {directions[1], across, across - 0.12, across + 0.12}) {
        if (strongest >= 0.0 && theta != directions[1] &&
            std::abs(std::remainder(theta - directions[1], CV_PI)) < 0.05)
            continue;
        std::vector<StraightLine> found = LinesAlong(dark, theta, least, look);
        const double sum = strength(found);
        if (sum > strongest) {
            strongest = sum;
            directions[1] = theta;
            families[1] = std::move(found);
        }
    }
    if (families[0].size() < 6 || families[1].size() < 6) return {};
    // Places are taken where the two directions cross most: lines of one direction are not quite
    // parallel in a photo taken at a tilt, and their spacing holds best near the grid.
    std::vector<double> xs;
    std::vector<double> ys;
    for (const StraightLine& a : families[0])
        for (const StraightLine& b : families[1])
            if (const auto p = Crossing(a, b)) {
                xs.push_back(p->x);
                ys.push_back(p->y);
            }
    if (xs.empty()) return {};
    std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
    std::nth_element(ys.begin(), ys.begin() + ys.size() / 2, ys.end());
    const cv::Point2d middle(xs[xs.size() / 2], ys[ys.size() / 2]);
    std::array<std::vector<std::pair<StraightLine, StraightLine>>, 2> outer;
    for (std::size_t f = 0; f < 2; ++f) {
        // One line drawn thick or bent votes for several straight ones that run through it near
        // the grid: the strongest stands for them.
        std::vector<StraightLine> distinct;
        std::vector<double> places;
        std::vector<double> votes;
        for (const StraightLine& l : families[f]) {
            const double at = Place(l, directions[f], middle);
            bool seen = false;
            for (std::size_t k = 0; k < distinct.size() && !seen; ++k)
                seen = std::abs(places[k] - at) < 0.2 * least &&
                       std::abs(std::remainder(distinct[k].theta - l.theta, CV_PI)) < 0.04;
            if (seen) continue;
            distinct.push_back(l);
            places.push_back(at);
            votes.push_back(l.votes);
            if (distinct.size() == 40) break;
        }
        families[f] = distinct;
        for (const auto& [a, b] : NineAmong(places, votes, least, most))
            outer[f].emplace_back(families[f][a], families[f][b]);
    }
    std::vector<Quad> quads;
    for (const auto& [top, bottom] : outer[0]) {
        for (const auto& [left, right] : outer[1]) {
            std::vector<cv::Point2d> corners;
            for (const auto& [a, b] :
                 std::array<std::pair<const StraightLine*, const StraightLine*>, 4>{
                     {{&top, &left}, {&top, &right}, {&bottom, &right}, {&bottom, &left}}})
                if (const auto p = Crossing(*a, *b)) corners.push_back(*p);
            if (corners.size() == 4) quads.push_back(Ordered(corners, scale));
        }
    }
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

// For each quarter turn, how much more ink it brings above and left of the grid, where the
// labels stand, than below and right.
std::array<double, 4> LabelInk(const cv::Mat& gray, const Quad& corners) {
    const int margin = kWarpCell;
    const cv::Mat wide = Ink(WarpTo(gray, corners, margin));
    std::array<double, 4> strips{};
    for (int side = 0; side < 4; ++side)
        strips[static_cast<std::size_t>(side)] = StripInk(wide, margin, side);
    std::array<double, 4> labels{};
    for (std::size_t k = 0; k < 4; ++k)
        labels[k] = strips[k] + strips[(k + 3) % 4] - strips[(k + 1) % 4] - strips[(k + 2) % 4];
    return labels;
}

// The quarter turn whose labels stand out most.
int LikeliestTurn(const std::array<double, 4>& labels) {
    return static_cast<int>(std::max_element(labels.begin(), labels.end()) - labels.begin());
}

// The corners `turns` quarter turns on: A1's top left first.
Quad Turned(const Quad& corners, int turns) {
    Quad upright{};
    for (std::size_t i = 0; i < 4; ++i)
        upright[i] = corners[(i + static_cast<std::size_t>(turns)) % 4];
    return upright;
}

// How much darker the black starting discs' centres (E4, D5) are than the white ones' (D4, E5),
// the grid turned upright by `turns`. A half turn reads the same; a quarter turn the opposite.
double DiscContrast(const cv::Mat& gray, const Quad& corners, int turns) {
    const cv::Mat warped = WarpTo(gray, Turned(corners, turns), 0);
    const double black = std::min(CentreDarkness(warped, 3, 4), CentreDarkness(warped, 4, 3));
    const double white = std::max(CentreDarkness(warped, 3, 3), CentreDarkness(warped, 4, 4));
    return black - white;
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
    // lines, then of faint ones (a grid printed pale). A grid must show its inner lines where
    // the fitted corners put them, but four marks in their places vouch for one too faint to.
    bool sawGrid = false;
    // A grid whose turn the discs chose against the labels, and that turn.
    std::optional<std::pair<Quad, int>> unsure;
    // The grid found, turned upright.
    const auto take = [&](const Quad& corners, int turns) {
        finding.found = true;
        finding.corners = Turned(corners, turns);
        finding.quarterTurns = turns;
    };
    // Rough frames, each refined when first tried: the first that passes ends the search.
    struct Candidates {
        std::vector<Quad> rough;
        std::vector<std::optional<Refinement>> refined;
    };
    const auto candidates = [](std::vector<Quad> quads) {
        const std::size_t n = quads.size();
        return Candidates{std::move(quads), std::vector<std::optional<Refinement>>(n)};
    };
    // A grid lies on the picture: corners fitted past its edge would warp only padding.
    const auto onPicture = [&](const Quad& corners) {
        return std::all_of(corners.begin(), corners.end(), [&](const auto& c) {
            return std::isfinite(c.x) && std::isfinite(c.y) && c.x >= -1 && c.y >= -1 &&
                   c.x <= gray.cols + 1 && c.y <= gray.rows + 1;
        });
    };
    const auto tryGrids = [&](Candidates& grids, bool vouched, bool outer = false,
                              double grain = 0.0) {
        for (std::size_t k = 0; k < grids.rough.size(); ++k) {
            if (!grids.refined[k]) grids.refined[k] = Refined(gray, grids.rough[k], grain);
            const Refinement& grid = *grids.refined[k];
            const Quad& corners = grid.corners;
            if (!onPicture(corners)) continue;
            const bool lines =
                grid.innerLines[0] >= 6 && grid.innerLines[1] >= 6 && (grid.outerLines || !outer);
            if (lines == vouched) continue;
            sawGrid = true;
            // Upright, the letters stand above the grid and the digits to its left.
            const std::array<double, 4> labels = LabelInk(gray, corners);
            const int turns = LikeliestTurn(labels);
            const double clarity = labels[static_cast<std::size_t>(turns)];
            // The starting discs: black (filled) on E4 and D5, white (a ring) on D4 and E5.
            const double discs = DiscContrast(gray, corners, turns);
            if (clarity >= 0.02 && discs >= 40.0) {
                take(corners, turns);
                return true;
            }
            // A shadow, a thumb or a curl can leave more ink on the wrong sides. Where the discs
            // plainly read the other way, the labels choose between the two turns the discs
            // allow: at once when the discs read that way as clearly as above, else once every
            // grid read the first way has failed.
            if (discs < 0.0) {
                const int other = labels[static_cast<std::size_t>((turns + 1) % 4)] >=
                                          labels[static_cast<std::size_t>((turns + 3) % 4)]
                                      ? (turns + 1) % 4
                                      : (turns + 3) % 4;
                const double otherDiscs = DiscContrast(gray, corners, other);
                if (labels[static_cast<std::size_t>(other)] >= 0.02 && otherDiscs >= 40.0) {
                    take(corners, other);
                    return true;
                }
                if (!unsure && labels[static_cast<std::size_t>(other)] >= 0.02 &&
                    otherDiscs >= 20.0)
                    unsure = std::make_pair(corners, other);
            }
        }
        return false;
    };
    Candidates framed = candidates(FramedByMarks(small, scale));
    if (tryGrids(framed, false)) return finding;
    Candidates dark = candidates(Outlines(small, scale, 8.0, false));
    if (tryGrids(dark, false)) return finding;
    Candidates faint = candidates(Outlines(small, scale, 3.0, false));
    if (tryGrids(faint, false)) return finding;
    Candidates broken = candidates(Outlines(small, scale, 3.0, true));
    if (tryGrids(broken, false)) return finding;
    // No outline is the grid's: its lines are looked for inside each, the page's among them.
    std::vector<Quad> inside;
    for (const Candidates* outlines : {&dark, &faint, &broken})
        for (const Quad& outline : outlines->rough)
            if (const std::optional<Quad> grid = GridWithin(gray, outline)) inside.push_back(*grid);
    Candidates within = candidates(std::move(inside));
    if (tryGrids(within, false)) return finding;
    // Nor any outline: the long straight lines of the picture frame the grid, its outer lines
    // seen too, as no outline vouches for them.
    std::vector<Candidates> lined;
    for (const LineLook& look : {LineLook{1400, 3, false}, LineLook{1800, 5, true}}) {
        lined.push_back(candidates(FramedByLines(gray, look)));
        if (tryGrids(lined.back(), false, true)) return finding;
    }
    if (tryGrids(framed, true)) return finding;
    // A pale grid under heavy grain: its lines break up in the warp until the grain is smoothed
    // away. Smoothing shifts the lines a grid shows clearly a little, so it is the last resort.
    std::vector<Candidates> again;
    for (const Candidates* c : {&framed, &dark, &faint, &broken, &within})
        again.push_back(candidates(c->rough));
    for (const Candidates& c : lined) again.push_back(candidates(c.rough));
    for (std::size_t k = 0; k < again.size(); ++k)
        if (tryGrids(again[k], false, k >= again.size() - lined.size(), kGrain)) return finding;
    if (unsure) {
        take(unsure->first, unsure->second);
        return finding;
    }
    // Nor any frame its lines, not even smoothed: an outline is taken for the grid by what it
    // holds, the labels plainly beside two of its sides and the starting discs plainly in its
    // middle four cells, as nothing else on a page shows both.
    for (const Candidates* outlines : {&dark, &faint, &broken}) {
        for (const Quad& corners : outlines->rough) {
            if (!onPicture(corners)) continue;
            const std::array<double, 4> labels = LabelInk(gray, corners);
            const int turns = LikeliestTurn(labels);
            if (labels[static_cast<std::size_t>(turns)] < 0.15 ||
                DiscContrast(gray, corners, turns) < 80.0)
                continue;
            take(corners, turns);
            return finding;
        }
    }
    finding.error = sawGrid ? "a grid was found, but not which way up the sheet is"
                            : "no scoresheet grid was found on the picture";
    return finding;
}

}  // namespace velmo::scan
