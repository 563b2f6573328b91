/*
 * Measures how well a picture suits tracking, draws such pictures from random shapes and lays them
 * out on a page for printing. The public functions exchange plain packed pixel buffers; OpenCV
 * reads them through borrowed views, and results are copied back out. Colour stays in RGB order
 * throughout, and only EncodePng swaps it for the encoder. No state is kept between calls.
 */
#include "platform/ar/TargetPicture.h"

#include <algorithm>
#include <random>

#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {
constexpr int kGrid = 8;
constexpr int kMinFeatures = 150;
constexpr double kMinCoverage = 0.5;

// A view, not a copy: the image must outlive it and hold width * height * 3 bytes, and nothing may
// write through it, since the image came in const.
cv::Mat Wrap(const RgbImage& image) {
    return cv::Mat(image.height, image.width, CV_8UC3, const_cast<uint8_t*>(image.pixels.data()));
}

// Copies the buffer in one go, which needs a matrix without gaps between rows; a view of part of a
// larger one would bring in pixels from outside it.
RgbImage FromMat(const cv::Mat& mat) {
    RgbImage image;
    image.width = mat.cols;
    image.height = mat.rows;
    image.pixels.assign(mat.datastart, mat.dataend);
    return image;
}
} // namespace

TargetScore ScoreTargetPicture(const GreyImage& picture) {
    TargetScore s;
    if (picture.width <= 0 || picture.height <= 0) {
        s.message = "the picture is empty";
        return s;
    }
    cv::Mat grey(picture.height, picture.width, CV_8UC1, const_cast<uint8_t*>(picture.pixels.data()));
    cv::Mat scaled;
    // Small pictures are enlarged too, so features are counted at one size, a longer side of 480.
    const double scale = 480.0 / std::max(picture.width, picture.height);
    cv::resize(grey, scaled, cv::Size(), scale, scale, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    std::vector<cv::KeyPoint> keys;
    cv::ORB::create(1500)->detect(scaled, keys);
    s.features = static_cast<int>(keys.size());
    std::vector<int> cells(kGrid * kGrid, 0);
    for (const cv::KeyPoint& k : keys) {
        // At 480 columns, x = 130 falls in cell 130 * 8 / 480 = 2. The min keeps a point on the
        // far edge in the last cell.
        const int cx = std::min(kGrid - 1, static_cast<int>(k.pt.x * kGrid / scaled.cols));
        const int cy = std::min(kGrid - 1, static_cast<int>(k.pt.y * kGrid / scaled.rows));
        ++cells[cy * kGrid + cx];
    }
    // A cell needs three features, so a stray one does not count as coverage.
    const int covered =
        static_cast<int>(std::count_if(cells.begin(), cells.end(), [](int n) { return n >= 3; }));
    s.coverage = static_cast<double>(covered) / cells.size();
    const double featurePart = std::min(1.0, s.features / 600.0);
    // 300 features and 40 covered cells give 0.5 * 0.5 + 0.5 * 0.625 = 0.5625, so 56. Beyond 600
    // features only coverage can raise the score.
    s.score = static_cast<int>(std::lround(100 * (0.5 * featurePart + 0.5 * s.coverage)));
    if (s.features < kMinFeatures) {
        s.message = "too few features (" + std::to_string(s.features) + ", at least " +
                    std::to_string(kMinFeatures) + " needed)";
    } else if (s.coverage < kMinCoverage) {
        s.message = "features are clustered (" + std::to_string(covered) + " of " +
                    std::to_string(cells.size()) + " areas covered, at least " +
                    std::to_string(static_cast<int>(kMinCoverage * cells.size())) + " needed)";
    }
    // Follows from the message alone, so a new reason for refusal need only set one.
    s.usable = s.message.empty();
    return s;
}

RgbImage MakeTargetPicture(uint32_t seed, int width, int height, const std::string& title) {
    // The shapes all take their numbers from this one generator, so an extra draw anywhere changes
    // what comes after it.
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(250, 250, 250));
    // At most 230 per channel, so each shape differs from the background of 250.
    auto colour = [&] { return cv::Scalar(uniform(0, 230), uniform(0, 230), uniform(0, 230)); };
    const int side = std::min(width, height);
    for (int i = 0; i < 90; ++i) {
        const cv::Point centre(uniform(0, width), uniform(0, height));
        const int size = uniform(side / 40, side / 9);
        switch (uniform(0, 3)) {
        case 0:
            cv::circle(picture, centre, size, colour(), cv::FILLED, cv::LINE_AA);
            break;
        case 1:
            cv::rectangle(picture, centre, centre + cv::Point(size, uniform(size / 2, size * 2)), colour(),
                          cv::FILLED);
            break;
        case 2: {
            std::vector<cv::Point> corners;
            for (int k = 0; k < 3 + uniform(0, 3); ++k)
                corners.push_back(centre + cv::Point(uniform(-size, size), uniform(-size, size)));
            cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{corners}, colour(), cv::LINE_AA);
            break;
        }
        default:
            cv::line(picture, centre,
                     centre + cv::Point(uniform(-2 * size, 2 * size), uniform(-2 * size, 2 * size)), colour(),
                     std::max(2, side / 150), cv::LINE_AA);
        }
    }
    cv::rectangle(picture, cv::Point(0, 0), cv::Point(width - 1, height - 1), cv::Scalar(20, 20, 20),
                  std::max(4, side / 60));
    const double fontScale = side / 400.0;
    int baseline = 0;
    const cv::Size text = cv::getTextSize(title, cv::FONT_HERSHEY_DUPLEX, fontScale, 2, &baseline);
    const cv::Point at((width - text.width) / 2, height / 2 + text.height / 2);
    // Painted before the text so that the title stays legible over the shapes. `at` is the lower
    // left of the text, hence the negative height.
    cv::rectangle(picture, at + cv::Point(-8, 8), at + cv::Point(text.width + 8, -text.height - 8),
                  cv::Scalar(255, 255, 255), cv::FILLED);
    cv::putText(picture, title, at, cv::FONT_HERSHEY_DUPLEX, fontScale, cv::Scalar(30, 30, 30), 2,
                cv::LINE_AA);
    return FromMat(picture);
}

RgbImage MakePrintablePage(const RgbImage& target, double widthMetres, const std::string& caption,
                           int dotsPerInch) {
    const double dotsPerMetre = dotsPerInch / 0.0254;
    const int pageWidth = static_cast<int>(0.210 * dotsPerMetre);
    const int pageHeight = static_cast<int>(0.297 * dotsPerMetre);
    cv::Mat page(pageHeight, pageWidth, CV_8UC3, cv::Scalar(255, 255, 255));
    // At 150 dots per inch the page is 1240 x 1753 pixels and a 0.15 m target 885 wide. A target
    // too wide for the page is reduced to leave 10 pixels on each side, and then prints smaller
    // than asked.
    const int w = std::min(pageWidth - 20, static_cast<int>(widthMetres * dotsPerMetre));
    const int h = w * target.height / target.width;
    cv::Mat scaled;
    cv::resize(Wrap(target), scaled, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    const int top = std::max(10, (pageHeight - h) / 3);
    // A target too tall for the page loses its lower rows; squeezing it would change its
    // proportions.
    const int shown = std::min(h, pageHeight - top - 10);
    scaled(cv::Rect(0, 0, w, shown)).copyTo(page(cv::Rect((pageWidth - w) / 2, top, w, shown)));
    const double fontScale = dotsPerInch / 150.0 * 0.6;
    cv::putText(page, caption, cv::Point(pageWidth / 12, std::min(pageHeight - 20, top + h + 60)),
                cv::FONT_HERSHEY_SIMPLEX, fontScale, cv::Scalar(40, 40, 40), 1, cv::LINE_AA);
    return FromMat(page);
}

GreyImage ToGrey(const RgbImage& image) {
    cv::Mat grey;
    cv::cvtColor(Wrap(image), grey, cv::COLOR_RGB2GRAY);
    GreyImage out;
    out.width = grey.cols;
    out.height = grey.rows;
    out.pixels.assign(grey.datastart, grey.dataend);
    return out;
}

std::string EncodePng(const RgbImage& image) {
    cv::Mat bgr;
    // imencode expects BGR order; without the swap red and blue would trade places.
    cv::cvtColor(Wrap(image), bgr, cv::COLOR_RGB2BGR);
    std::vector<uint8_t> bytes;
    cv::imencode(".png", bgr, bytes);
    return std::string(bytes.begin(), bytes.end());
}
