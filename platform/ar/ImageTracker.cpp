/*
 * Process hands each camera picture to Step, once per target. Step gets point pairs between
 * reference and camera picture from Follow, or from Detect when following fails. Homography strips
 * the outliers, Refine sharpens the rest, SolvePose turns them into a pose and Filtered smooths
 * it. The surviving pairs are stored in the target, and the next Follow starts from them. Targets
 * share the last picture and the current one's features, so Process forgets the features before
 * the first target and replaces the last picture after the final one.
 */
#include "platform/ar/ImageTracker.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "platform/ar/OneEuroFilter.h"
#include "platform/ar/TrackingStateMachine.h"

namespace {

// Reference pictures are searched at this longer side: larger adds time, not accuracy.
constexpr int kReferenceSide = 480;
// Features kept of a reference picture: matching every camera picture against them is most
// of a search's time, and more than this finds no more targets.
constexpr int kReferenceFeatures = 600;
// Optical flow points whose backward track misses their start by more are dropped.
constexpr float kForwardBackwardPixels = 1.0f;
// In camera pixels, for pairs from matching or flow. Refine asks for 1.5 instead, as its aligned
// points are finer.
constexpr double kRansacPixels = 3.0;
// A pose whose picture corners come this close to the picture's edge is leaving it.
constexpr float kBorderPixels = 12.0f;
// Points given to the pose solver: more cost time and change nothing measurable.
constexpr size_t kPosePoints = 200;

struct Quat {
    double w, x, y, z;
};

// Each branch divides by a component of at least one half, so s, four times that component, is
// never below 2. The identity has trace 3, giving s = 4 and w = 1; a half turn about x has the
// diagonal 1, -1, -1, takes the second branch and gives s = 4 and x = 1.
Quat FromMatrix(const cv::Matx33d& m) {
    Quat q;
    const double trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        q = {0.25 * s, (m(2, 1) - m(1, 2)) / s, (m(0, 2) - m(2, 0)) / s, (m(1, 0) - m(0, 1)) / s};
    } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
        const double s = std::sqrt(1.0 + m(0, 0) - m(1, 1) - m(2, 2)) * 2;
        q = {(m(2, 1) - m(1, 2)) / s, 0.25 * s, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s};
    } else if (m(1, 1) > m(2, 2)) {
        const double s = std::sqrt(1.0 + m(1, 1) - m(0, 0) - m(2, 2)) * 2;
        q = {(m(0, 2) - m(2, 0)) / s, (m(0, 1) + m(1, 0)) / s, 0.25 * s, (m(1, 2) + m(2, 1)) / s};
    } else {
        const double s = std::sqrt(1.0 + m(2, 2) - m(0, 0) - m(1, 1)) * 2;
        q = {(m(1, 0) - m(0, 1)) / s, (m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, 0.25 * s};
    }
    return q;
}

// Scales to unit length first: the filters smooth w, x, y and z separately, which does not keep
// the length at 1, and the formula gives a rotation only for a unit quaternion. The input must not
// be all zeros.
cv::Matx33d ToMatrix(Quat q) {
    const double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    q = {q.w / n, q.x / n, q.y / n, q.z / n};
    return {
        1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y - q.z * q.w),     2 * (q.x * q.z + q.y * q.w),
        2 * (q.x * q.y + q.z * q.w),     1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z - q.x * q.w),
        2 * (q.x * q.z - q.y * q.w),     2 * (q.y * q.z + q.x * q.w),     1 - 2 * (q.x * q.x + q.y * q.y)};
}

// One picture to look for and where it was last seen. Row i of refDescriptors describes
// refKeyPoints[i]. Reference coordinates are pixels of `reference`, which AddTarget may have
// shrunk, not of the picture it was given.
struct Target {
    std::string name;
    double width = 0;
    cv::Size size;             // reference picture, pixels
    double metresPerPixel = 0; // of the reference picture
    std::vector<cv::Point2f> refKeyPoints;
    cv::Mat refDescriptors;
    cv::Mat reference;                   // the picture searched, for aligning with it
    std::vector<cv::Point2f> refCorners; // its corners that track well

    // Tracking: reference points and where they are in the last picture.
    std::vector<cv::Point2f> refPoints;
    // Pairs with refPoints by index. Empty means there was no pose in the last picture, and makes
    // Step search instead of follow.
    std::vector<cv::Point2f> framePoints;
    // Set only after a search, so the threshold for searching again stays put while following
    // loses points.
    size_t pointsAtDetection = 0;

    TrackingStateMachine machine;
    std::array<OneEuroFilter, 7> filters; // translation x y z, rotation w x y z
    Quat lastRotation{1, 0, 0, 0};
    // As of the last pose. Step passes it on when the target is lost, since there is then no
    // outline to measure.
    bool nearBorder = false;

    Target(double extendedSeconds, double minCutoff, double beta) : machine(extendedSeconds) {
        filters.fill(OneEuroFilter(minCutoff, beta));
    }

    // Puts the origin at the picture's centre, x right, y down, z = 0. A 480 x 360 reference 0.24
    // m wide has 0.0005 m per pixel, so pixel (480, 90) becomes (0.12, -0.045, 0).
    cv::Point3f ObjectPoint(cv::Point2f p) const {
        return {static_cast<float>((p.x - size.width / 2.0) * metresPerPixel),
                static_cast<float>((p.y - size.height / 2.0) * metresPerPixel), 0.0f};
    }
};

// Pairs by index: ref[i] is seen at frame[i], so both vectors must change together.
struct Match {
    std::vector<cv::Point2f> ref;
    std::vector<cv::Point2f> frame;
};

} // namespace

struct ImageTracker::Impl {
    CameraIntrinsics camera;
    Settings settings;
    cv::Matx33d K;
    cv::Ptr<cv::ORB> frameOrb;
    cv::Ptr<cv::ORB> referenceOrb;
    std::vector<Target> targets;
    cv::BFMatcher matcher{cv::NORM_HAMMING};
    // A copy of its own, as the caller's pixels may be gone by the next call. Empty until the
    // first picture of the right size.
    cv::Mat previous;
    cv::Mat warped;

    // This frame's features, found once for every target that needs a search.
    bool haveFeatures = false;
    std::vector<cv::KeyPoint> keyPoints;
    cv::Mat descriptors;

    Impl(const CameraIntrinsics& c, const Settings& s)
        : camera(c), settings(s), K(c.fx, 0, c.cx, 0, c.fy, c.cy, 0, 0, 1) {
        // The two detectors differ only in their number of features: with other pyramid, patch or
        // comparison settings the descriptors could not be compared with each other. Comparing two
        // points per bit gives the binary strings that NORM_HAMMING measures.
        frameOrb = cv::ORB::create(s.frameFeatures, 1.2f, 8, 19, 0, 2, cv::ORB::HARRIS_SCORE, 19);
        referenceOrb = cv::ORB::create(kReferenceFeatures, 1.2f, 8, 19, 0, 2, cv::ORB::HARRIS_SCORE, 19);
    }

    // Keeps the RANSAC inliers of a reference-to-picture homography; empty if too few.
    bool Homography(Match& m, cv::Matx33d& H, double ransacPixels = kRansacPixels) const {
        if (static_cast<int>(m.ref.size()) < settings.minInliers)
            return false;
        std::vector<unsigned char> mask;
        cv::Mat h = cv::findHomography(m.ref, m.frame, cv::RANSAC, ransacPixels, mask, 2000, 0.995);
        if (h.empty())
            return false;
        Match kept;
        for (size_t i = 0; i < mask.size(); ++i) {
            if (!mask[i])
                continue;
            kept.ref.push_back(m.ref[i]);
            kept.frame.push_back(m.frame[i]);
        }
        if (static_cast<int>(kept.ref.size()) < settings.minInliers)
            return false;
        // H and m are written only from here on, so a failure leaves the caller's values as they
        // were.
        H = h;
        m = std::move(kept);
        return true;
    }

    // The projected outline must be a plausible view of a flat picture.
    bool Plausible(const Target& t, const cv::Matx33d& H, bool& nearBorder) const {
        std::vector<cv::Point2f> corners{
            {0, 0},
            {static_cast<float>(t.size.width), 0},
            {static_cast<float>(t.size.width), static_cast<float>(t.size.height)},
            {0, static_cast<float>(t.size.height)}};
        std::vector<cv::Point2f> seen;
        cv::perspectiveTransform(corners, seen, cv::Mat(H));
        // A homography fitted to chance matches can fold or cross the outline, which is then not
        // convex. The smallest area accepted equals a square of 20 x 20 pixels.
        if (!cv::isContourConvex(seen) || cv::contourArea(seen) < 400)
            return false;
        nearBorder = false;
        for (const cv::Point2f& p : seen) {
            if (p.x < kBorderPixels || p.y < kBorderPixels || p.x > camera.width - kBorderPixels ||
                p.y > camera.height - kBorderPixels)
                nearBorder = true;
        }
        return true;
    }

    // Appends the matches that pass the ratio test. True says only that matching ran: `out` may
    // still be empty, and Homography does the counting. The first target to search in a frame pays
    // for the feature detection, later ones reuse it.
    bool Detect(const cv::Mat& grey, const Target& t, Match& out) {
        if (t.refDescriptors.empty())
            return false;
        if (!haveFeatures) {
            frameOrb->detectAndCompute(grey, cv::noArray(), keyPoints, descriptors);
            haveFeatures = true;
        }
        if (descriptors.rows < 2)
            return false;
        std::vector<std::vector<cv::DMatch>> knn;
        matcher.knnMatch(t.refDescriptors, descriptors, knn, 2);
        for (const auto& pair : knn) {
            // With a ratio of 0.8, distances 40 and 60 pass (40 < 48) but 50 and 60 do not: a
            // second feature nearly as close makes the match ambiguous, as in repeated patterns.
            if (pair.size() < 2 || pair[0].distance >= settings.ratio * pair[1].distance)
                continue;
            out.ref.push_back(t.refKeyPoints[pair[0].queryIdx]);
            out.frame.push_back(keyPoints[pair[0].trainIdx].pt);
        }
        return true;
    }

    // Feature positions are coarse (pyramid levels) and flow drifts: the reference picture,
    // warped by the found homography, is aligned with the camera picture at its good
    // corners to a fraction of a pixel, and the homography found again from those.
    bool Refine(const cv::Mat& grey, const Target& t, Match& m, cv::Matx33d& H) {
        std::vector<cv::Point2f> predicted;
        cv::perspectiveTransform(t.refCorners, predicted, cv::Mat(H));
        std::vector<cv::Point2f> ref, start;
        // The 15-pixel flow window reaches 7 pixels to each side, so at full resolution it stays
        // inside the picture.
        const float margin = 8;
        for (size_t i = 0; i < predicted.size(); ++i) {
            const cv::Point2f& p = predicted[i];
            if (p.x < margin || p.y < margin || p.x > grey.cols - margin || p.y > grey.rows - margin)
                continue;
            ref.push_back(t.refCorners[i]);
            start.push_back(p);
        }
        if (static_cast<int>(ref.size()) < settings.minInliers)
            return false;
        // Edge pixels are repeated outwards because a black surround would put a strong false edge
        // beside corners near the border.
        cv::warpPerspective(t.reference, warped, cv::Mat(H), grey.size(), cv::INTER_LINEAR,
                            cv::BORDER_REPLICATE);
        // Must be filled beforehand: OPTFLOW_USE_INITIAL_FLOW starts from these positions.
        std::vector<cv::Point2f> aligned = start;
        std::vector<unsigned char> status;
        std::vector<float> error;
        cv::calcOpticalFlowPyrLK(warped, grey, start, aligned, status, error, cv::Size(15, 15), 2,
                                 cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 30, 0.01),
                                 cv::OPTFLOW_USE_INITIAL_FLOW);
        Match refined;
        for (size_t i = 0; i < aligned.size(); ++i) {
            // The warp should already be close, so a corner that moved more than 4 pixels (16 is
            // the square) is taken to have locked on to something else.
            const cv::Point2f d = aligned[i] - start[i];
            if (!status[i] || d.dot(d) > 16)
                continue;
            refined.ref.push_back(ref[i]);
            refined.frame.push_back(aligned[i]);
        }
        cv::Matx33d again;
        // m and H change only after this succeeds; otherwise Step goes on with the coarser pairs.
        if (!Homography(refined, again, 1.5))
            return false;
        m = std::move(refined);
        H = again;
        return true;
    }

    // Tracks the stored points from the last picture into this one and back again. A point that
    // slid on to another edge or got covered seldom returns to its start. Dropped points leave no
    // gap, so indices of `out` differ from those of refPoints.
    bool Follow(const cv::Mat& grey, Target& t, Match& out) {
        if (t.framePoints.empty() || previous.empty())
            return false;
        std::vector<cv::Point2f> next, back;
        std::vector<unsigned char> status, backStatus;
        std::vector<float> error;
        const cv::Size window(21, 21);
        cv::calcOpticalFlowPyrLK(previous, grey, t.framePoints, next, status, error, window, 3);
        cv::calcOpticalFlowPyrLK(grey, previous, next, back, backStatus, error, window, 3);
        for (size_t i = 0; i < next.size(); ++i) {
            if (!status[i] || !backStatus[i])
                continue;
            const cv::Point2f d = back[i] - t.framePoints[i];
            if (d.dot(d) > kForwardBackwardPixels * kForwardBackwardPixels)
                continue;
            out.ref.push_back(t.refPoints[i]);
            out.frame.push_back(next[i]);
        }
        return true;
    }

    // Thins evenly to at most maxTrackPoints, which must be at least 1, by rounding the step up:
    // 450 pairs with a limit of 200 give (450 + 199) / 200 = 3, so 150 are kept.
    void KeepForTracking(Target& t, const Match& m, bool fresh) {
        t.refPoints.clear();
        t.framePoints.clear();
        const size_t n = m.ref.size();
        const size_t most = static_cast<size_t>(settings.maxTrackPoints);
        const size_t step = n > most ? (n + most - 1) / most : 1;
        for (size_t i = 0; i < n; i += step) {
            t.refPoints.push_back(m.ref[i]);
            t.framePoints.push_back(m.frame[i]);
        }
        if (fresh)
            t.pointsAtDetection = t.refPoints.size();
    }

    bool SolvePose(const Target& t, const Match& m, cv::Vec3d& rvec, cv::Vec3d& tvec) const {
        std::vector<cv::Point3f> object;
        std::vector<cv::Point2f> image;
        // Rounds down, so kPosePoints is a guide and not a limit: 399 pairs give step 1 and are
        // all used, 450 give step 2 and 225 points.
        const size_t step = std::max<size_t>(1, m.ref.size() / kPosePoints);
        for (size_t i = 0; i < m.ref.size(); i += step) {
            object.push_back(t.ObjectPoint(m.ref[i]));
            image.push_back(m.frame[i]);
        }
        // IPPE needs points of one plane, which ObjectPoint ensures with z = 0. Its closed-form
        // answer is the starting point for the refinement.
        if (!cv::solvePnP(object, image, K, cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE))
            return false;
        cv::solvePnPRefineLM(object, image, K, cv::noArray(), rvec, tvec);
        return tvec[2] > 0;
    }

    // Whichever stage fails, the target is left without points, so the next picture gets a full
    // search. No old pose is handed out: hasPose just stays false.
    Result Step(const cv::Mat& grey, Target& t, double time) {
        Result result;
        result.name = t.name;
        const bool wasFollowing = !t.framePoints.empty();
        Match m;
        cv::Matx33d H;
        bool found = false;
        bool fresh = false;
        if (wasFollowing && Follow(grey, t, m) && Homography(m, H)) {
            found = true;
            // Too few points survive (turned away, covered): search again to replenish.
            const size_t wanted = std::max<size_t>(settings.weakInliers, t.pointsAtDetection / 2);
            // With 150 points at detection the limit is max(30, 75) = 75. The search result wins
            // only if it has more inliers; otherwise following goes on with what is left.
            if (m.ref.size() < wanted) {
                Match again;
                cv::Matx33d H2;
                if (Detect(grey, t, again) && Homography(again, H2) && again.ref.size() > m.ref.size()) {
                    m = std::move(again);
                    H = H2;
                    fresh = true;
                }
            }
        } else {
            // Follow may have filled m before Homography refused it, and Detect appends, so the
            // old pairs must go.
            m = Match{};
            found = Detect(grey, t, m) && Homography(m, H);
            fresh = found;
        }
        bool nearBorder = false;
        cv::Vec3d rvec, tvec;
        // An implausible outline (a chance match) is dropped before the costly alignment.
        if (found && Plausible(t, H, nearBorder)) {
            Match refined = m;
            cv::Matx33d Hr = H;
            if (Refine(grey, t, refined, Hr)) {
                m = std::move(refined);
                H = Hr;
            }
            // Checked again because refining may have changed the homography; nearBorder then
            // belongs to the final outline.
            found = Plausible(t, H, nearBorder) && SolvePose(t, m, rvec, tvec);
        } else {
            found = false;
        }

        TrackingStateMachine::Observation seen;
        seen.posed = found;
        seen.weak = found && static_cast<int>(m.ref.size()) < settings.weakInliers;
        seen.nearBorder = found ? nearBorder : t.nearBorder;
        // Read before Observe moves the state on. NO_POSE here makes Filtered start afresh; from
        // any other state the filters carry on from the last pose.
        const TrackingStatus before = t.machine.Status();
        result.status = t.machine.Observe(seen, time);
        if (found) {
            t.nearBorder = nearBorder;
            KeepForTracking(t, m, fresh);
            result.points = static_cast<int>(m.ref.size());
            result.hasPose = true;
            result.pose = Filtered(t, rvec, tvec, time, before == TrackingStatus::NO_POSE);
        } else {
            t.refPoints.clear();
            t.framePoints.clear();
        }
        return result;
    }

    // Smooths the seven numbers of a pose one by one. With `restart` the first pose passes
    // unchanged instead of gliding in from where the target was last seen, and the outdated
    // lastRotation is not compared.
    TargetPose Filtered(Target& t, const cv::Vec3d& rvec, const cv::Vec3d& tvec, double time, bool restart) {
        if (restart)
            for (OneEuroFilter& f : t.filters)
                f.Reset();
        cv::Matx33d R;
        cv::Rodrigues(rvec, R);
        Quat q = FromMatrix(R);
        // q and -q are the same turn: keep the one next to the last so the filter sees no jump.
        if (!restart && q.w * t.lastRotation.w + q.x * t.lastRotation.x + q.y * t.lastRotation.y +
                                q.z * t.lastRotation.z <
                            0)
            q = {-q.w, -q.x, -q.y, -q.z};
        TargetPose pose;
        for (int i = 0; i < 3; ++i)
            pose.translation[i] = t.filters[i].Filter(tvec[i], time);
        Quat f{t.filters[3].Filter(q.w, time), t.filters[4].Filter(q.x, time), t.filters[5].Filter(q.y, time),
               t.filters[6].Filter(q.z, time)};
        t.lastRotation = f;
        const cv::Matx33d smooth = ToMatrix(f);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                pose.rotation[r * 3 + c] = smooth(r, c);
        return pose;
    }
};

ImageTracker::ImageTracker(const CameraIntrinsics& camera) : ImageTracker(camera, Settings{}) {}

ImageTracker::ImageTracker(const CameraIntrinsics& camera, const Settings& settings)
    : impl_(std::make_unique<Impl>(camera, settings)) {}

// Defined here because unique_ptr can delete Impl only where the type is complete.
ImageTracker::~ImageTracker() = default;

// The target joins the list at the very end, so a refusal leaves the tracker as it was.
bool ImageTracker::AddTarget(const ImageTarget& target, std::string& error) {
    const GreyImage& p = target.picture;
    if (p.width <= 0 || p.height <= 0 || p.pixels.size() != static_cast<size_t>(p.width) * p.height) {
        error = "target \"" + target.name + "\" has no picture";
        return false;
    }
    // Written this way round so that NaN is refused too.
    if (!(target.width > 0)) {
        error = "target \"" + target.name + "\" has no physical width";
        return false;
    }
    cv::Mat picture(p.height, p.width, CV_8UC1, const_cast<uint8_t*>(p.pixels.data()));
    // Only shrinks: 1920 x 1080 becomes 480 x 270, while a picture 300 pixels wide and high keeps
    // its size.
    const double scale = std::min(1.0, static_cast<double>(kReferenceSide) / std::max(p.width, p.height));
    cv::Mat reference;
    if (scale < 1)
        cv::resize(picture, reference, cv::Size(), scale, scale, cv::INTER_AREA);
    else
        reference = picture;

    Impl& I = *impl_;
    Target t(I.settings.extendedSeconds, I.settings.filterMinCutoff, I.settings.filterBeta);
    t.name = target.name;
    t.width = target.width;
    t.size = reference.size();
    t.metresPerPixel = target.width / reference.cols;
    std::vector<cv::KeyPoint> keys;
    I.referenceOrb->detectAndCompute(reference, cv::noArray(), keys, t.refDescriptors);
    // At least 60 with the default of 15, as only part of the features will be matched in a camera
    // picture.
    if (static_cast<int>(keys.size()) < I.settings.minInliers * 4) {
        error = "target \"" + target.name + "\" has too few features (" + std::to_string(keys.size()) + ")";
        return false;
    }
    for (const cv::KeyPoint& k : keys)
        t.refKeyPoints.push_back(k.pt);
    // An unscaled reference still points to the caller's pixels, so the target takes its own copy.
    t.reference = reference.clone();
    cv::goodFeaturesToTrack(t.reference, t.refCorners, 400, 0.01, 6);
    I.targets.push_back(std::move(t));
    return true;
}

void ImageTracker::ClearTargets() {
    impl_->targets.clear();
}

size_t ImageTracker::TargetCount() const {
    return impl_->targets.size();
}

// A picture of another size gives an empty result and changes nothing, so the stored points still
// belong to the stored picture at the next call.
std::vector<ImageTracker::Result> ImageTracker::Process(const GreyImage& frame, double time) {
    Impl& I = *impl_;
    std::vector<Result> results;
    if (frame.width != I.camera.width || frame.height != I.camera.height ||
        frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height)
        return results;
    const cv::Mat grey(frame.height, frame.width, CV_8UC1, const_cast<uint8_t*>(frame.pixels.data()));
    I.haveFeatures = false;
    for (Target& t : I.targets)
        results.push_back(I.Step(grey, t, time));
    grey.copyTo(I.previous);
    return results;
}
