#pragma once

// The server's rating scale and the width of the five-star strip (18 layout units a star).
struct ContentRating {
    static constexpr float SERVER_RATING_RANGE = 5.0f;
    static constexpr float MY_RATING_RANGE = 90.0f;

    // The visible width of the strip for a rating.
    static float ContentRatingCalculation(float rating) {
        return rating * MY_RATING_RANGE / SERVER_RATING_RANGE;
    }
};
