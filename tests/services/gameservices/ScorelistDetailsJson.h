#pragma once
// A score list's details as the backend writes them, with every field of
// every record, for the decoding tests and as the test server's answer.

#include "services/state/JsonRecord.h"

namespace gameservices_test {

inline constexpr const char* kScorelistDetailsJson = R"({
    "id": 42,
    "checksum": "c0ffee",
    "type": "weekly",
    "name": "Fastest lap",
    "imageid": "lap.png",
    "game": {
        "id": 1002, "name": "Harbour Run", "slug": "harbour-run", "subtitle": "Outrun the tide",
        "short_description": "Racing", "url_scheme": "harbourrun", "tags": [], "genres": ["racing"],
        "ios_app_store_id": "100001002", "ios_bundle_ids": ["a.b"], "ios_release_date": 1650000000,
        "android_package_name": "a.b", "android_release_date": 1650000000, "icon_url": "i", "cover_url": "c",
        "trailer_url": "t", "trailer_stream_url": "ts", "background_image_url": "bi",
        "background_video_url": "bv", "background_video_stream_url": "bvs"
    },
    "description": "Lap the harbour.",
    "qualifydescription": "Finish one lap.",
    "unit": "s",
    "league": {
        "end": 1700600000,
        "subleague": 2,
        "maxsubleague": 5,
        "promotiontext": "Up",
        "promotionindex": 3,
        "demotiontext": "Down",
        "demotionindex": 8,
        "uncollectedxp": 120,
        "users": [
            {"user": {"id": 7, "name": "Ana", "xp": 900, "avatar": "a.png"}, "rank": 1, "score": 61.5,
             "diff": 2, "diffcaption": "+2", "sparkline": [3, 2, 1]},
            {"user": {"id": 9, "name": "Bo", "xp": 10, "avatar": "b.png"}, "rank": 2, "score": 12}
        ]
    }
})";

inline tJson ScorelistDetailsJson() { return tJson::parse(kScorelistDetailsJson); }

}  // namespace gameservices_test
