// How an idle reward was taken; stored with the transaction that settles the time away.
#pragma once

#include <cstdint>

namespace Tamsel::SaveGame::Transactions {

enum class VideoResult : int32_t { None = 0, VideoAd = 1, Premium = 2, Vip = 3, NoAds = 4 };

}  // namespace Tamsel::SaveGame::Transactions
