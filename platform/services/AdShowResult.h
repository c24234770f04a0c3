#pragma once
// How a shown ad ended, as the ad network reports it.
namespace eng {

enum class AdShowResult { Failed = 0, Skipped = 1, Finished = 2 };

}  // namespace eng
