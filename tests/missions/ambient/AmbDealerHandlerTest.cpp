// The dealer network: the site table, markers by found and tip state, the
// milestones of the found sites, and the site triggers: nothing before
// mission 947, no dealer within 20 units of a site's point, one dealer at a
// time, a site again only after the player left its square, site 80 only
// with its progress level, and a running mission sending the dealer away.

#include <gtest/gtest.h>

#include <cstdint>

#include "missions/ambient/AmbDealerHandler.h"
#include "missions/ambient/StockMarket.h"
#include "tests/missions/ambient/DealerTestWorld.h"

namespace {

// Drives a dealer handler by moving the player about and stepping frames, then reads back its
// dealer, current site and markers. Each test builds its own handler and calls Init before using
// it. Progress records, tips and the story flags in mStory are inputs that the tests set directly,
// and mHelp collects the help messages shown. The player starts far out, so a dealer comes only
// once a test places him beside a site.
class AmbDealerHandlerTest : public cDealerTestWorld {
protected:
    void SetUp() override {
        cDealerTestWorld::SetUp();
        PutPlayer(3000 * kUnit, 3000 * kUnit);
    }
    // A point the given units east of the site.
    void PutPlayerBesideSite(int32_t site, int32_t units) {
        // Only x is shifted, so the units are the player's whole distance from the point: 10 is
        // too near for a dealer, 30 is inside the square and far enough, 70 is outside the square.
        const sFixedVector point = DealerSitePoint(site);
        PutPlayer(point.x + units * kUnit, point.y);
    }
};

TEST_F(AmbDealerHandlerTest, TheSiteTableHoldsTheCitysEightyOneSites) {
    struct sRow {
        int32_t site;
        int32_t x;
        int32_t y;
        int32_t z;
        int32_t heading;
        int32_t gang;
        uint8_t carSpot;
    };
    // A sample of the table: its first and last rows, with both signs of coordinate, a raised z
    // and both car spot values among them.
    for (const sRow& row : {sRow{0, 6159851, -1640775, 0, -90, 9, 1}, sRow{16, -319488, 1912832, 40960, 80, 9, 0},
                            sRow{43, -4286504, 3827466, 0, -125, 9, 0}, sRow{79, 1250099, 6129254, 0, 180, 5, 1},
                            sRow{80, -2944778, -27607, 0, 0, 9, 1}}) {
        const sDealerSiteRow& at = DealerSiteRow(row.site);
        EXPECT_EQ(at.x, row.x) << row.site;
        EXPECT_EQ(at.y, row.y) << row.site;
        EXPECT_EQ(at.z, row.z) << row.site;
        EXPECT_EQ(at.heading, row.heading) << row.site;
        EXPECT_EQ(at.gang, row.gang) << row.site;
        EXPECT_EQ(at.carSpot, row.carSpot) << row.site;
    }
    cAmbDealerHandler handler;
    handler.Init();
    EXPECT_EQ(handler.Site(43).index, 43);
    EXPECT_EQ(handler.GetSitePosition(16).z, 40960);
    // The last site is 80, so 81 is one past the end and reads as x 0 instead of some row's point.
    EXPECT_EQ(handler.GetSitePosition(81).x, 0);
    EXPECT_EQ(handler.Triggers().PointCount(), 81);
    EXPECT_EQ(handler.Triggers().HalfSize(), cAmbDealerHandler::kTriggerHalfSize);
    EXPECT_EQ(handler.CurrentSite(), cAmbDealerHandler::kNoSite);
}

TEST_F(AmbDealerHandlerTest, MarkersShowFoundAndTippedSitesAndNoneWhileAMissionRuns) {
    // Record and tips are written before Init, which puts up the markers from them: site 2 as
    // found, site 18 by its tip.
    cProgressRecord::SetDealerSite(2, 1);
    SaveTip(1104, false, false, 0, 100, 18);
    // A mailed tip not yet read leaves its site as it stands: unmarked.
    SaveTip(1100, true, true, 0, 600, 30);
    cAmbDealerHandler handler;
    handler.Init();
    EXPECT_EQ(handler.MarkerCount(), 2);
    ASSERT_TRUE(handler.EntryMarker(2).IsValid());
    EXPECT_EQ(handler.EntryMarker(2).GetCentre().x, DealerSiteRow(2).x);
    EXPECT_TRUE(handler.EntryMarker(18).IsValid());
    EXPECT_FALSE(handler.EntryMarker(30).IsValid());

    mStory.running = true;
    handler.RefreshMarkers();
    EXPECT_EQ(handler.MarkerCount(), 0);
    mStory.running = false;
    handler.SetMarkersShown(false);
    EXPECT_EQ(handler.MarkerCount(), 0) << "the launch's hold";
    // Lifting the hold puts both markers back by itself, with no RefreshMarkers call in between.
    handler.SetMarkersShown(true);
    EXPECT_EQ(handler.MarkerCount(), 2);
}

TEST_F(AmbDealerHandlerTest, TheFortiethFoundSiteSetsMilestoneFiveOnceAndTheEightiethMilestoneSix) {
    cAmbDealerHandler handler;
    handler.Init();
    // Sites 0 to 38 make 39 found, one short of the milestone; site 39 is the fortieth.
    for (int32_t site = 0; site < 39; ++site) handler.SetSiteFound(site, 1);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(5), 0);
    handler.SetSiteFound(39, 1);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(5), 1);
    EXPECT_EQ(mHelp.shown, std::vector<uint16_t>{1184});
    // Neither finding site 39 again nor a forty-first site may show the message a second time.
    handler.SetSiteFound(39, 1);
    handler.SetSiteFound(40, 1);
    EXPECT_EQ(mHelp.shown.size(), 1u) << "once";
    // Sites 41 to 78 add 38 to the 41 already found, which makes 79; site 79 is then the
    // eightieth. Site 80 stays unfound, hence 80 markers at the end.
    for (int32_t site = 41; site < 79; ++site) handler.SetSiteFound(site, 1);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(6), 0);
    handler.SetSiteFound(79, 1);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(6), 1);
    EXPECT_EQ(mHelp.shown, (std::vector<uint16_t>{1184, 1185}));
    EXPECT_EQ(handler.MarkerCount(), 80);
}

TEST_F(AmbDealerHandlerTest, NoDealerBeforeMission947AndThePollWaitsSixtyFrames) {
    mStory.reached = false;
    cAmbDealerHandler handler;
    handler.Init();
    PutPlayerBesideSite(12, 30);
    Frames(59);
    EXPECT_FALSE(handler.Dealer().IsActive());
    // The story changes after 59 frames, so the dealer on the very next one shows that frame 60
    // reads it afresh.
    mStory.reached = true;
    Frames(1);
    EXPECT_TRUE(handler.Dealer().IsActive()) << "the 60-frame poll";
    EXPECT_EQ(handler.CurrentSite(), 12);
}

TEST_F(AmbDealerHandlerTest, ADealerComesOnlyBeyondTwentyUnitsInsideTheSquareAndOneAtATime) {
    cStockMarket market;
    market.Setup();
    cAmbDealerHandler handler;
    handler.Init();
    PutPlayerBesideSite(12, 10);
    // Nine frames are three times what brings a dealer out at 30 units, so it is the distance that
    // keeps him away.
    Frames(9);
    EXPECT_FALSE(handler.Dealer().IsActive()) << "within 20 units";
    PutPlayerBesideSite(12, 30);
    Frames(3);
    ASSERT_TRUE(handler.Dealer().IsActive());
    EXPECT_EQ(handler.CurrentSite(), 12);
    EXPECT_EQ(handler.Dealer().Site(), 12);

    // Site 11 lies within reach of site 12's square? Never mind: a second
    // site's square sends no second dealer while the first is out.
    PutPlayerBesideSite(13, 30);
    // The change of site takes three rounds of three frames: first site 12 stops being current
    // while its dealer is still out, then he goes, and only then does site 13's dealer come.
    Frames(3);
    EXPECT_EQ(handler.Dealer().Site(), 12);
    EXPECT_EQ(handler.CurrentSite(), cAmbDealerHandler::kNoSite) << "site 12's square was left";
    Frames(3);
    EXPECT_FALSE(handler.Dealer().IsActive()) << "the site left, the dealer goes";
    Frames(3);
    EXPECT_TRUE(handler.Dealer().IsActive());
    EXPECT_EQ(handler.CurrentSite(), 13);
}

TEST_F(AmbDealerHandlerTest, ASiteSpawnsAgainOnlyAfterThePlayerLeftItsSquare) {
    cAmbDealerHandler handler;
    handler.Init();
    PutPlayerBesideSite(12, 30);
    Frames(3);
    ASSERT_TRUE(handler.Dealer().IsActive());
    // The dealer is sent off while the player stays put, so site 12 remains current and holds back
    // a new one.
    handler.Dealer().Leave();
    Frames(30);
    EXPECT_FALSE(handler.Dealer().IsActive()) << "his site stays current";
    PutPlayerBesideSite(12, 70);
    Frames(6);
    EXPECT_EQ(handler.CurrentSite(), cAmbDealerHandler::kNoSite);
    PutPlayerBesideSite(12, 30);
    Frames(6);
    EXPECT_TRUE(handler.Dealer().IsActive());
}

TEST_F(AmbDealerHandlerTest, Site80WaitsForItsProgressLevel) {
    cAmbDealerHandler handler;
    handler.Init();
    PutPlayerBesideSite(80, 30);
    Frames(9);
    EXPECT_FALSE(handler.Dealer().IsActive());
    // Away and back once the level is reached.
    PutPlayer(3000 * kUnit, 3000 * kUnit);
    // These frames let the handler see the player outside the square before he returns, so that
    // coming back counts as a new visit.
    Frames(3);
    cProgressRecord::RaiseActivityLevel(97, 1);
    PutPlayerBesideSite(80, 30);
    Frames(6);
    EXPECT_TRUE(handler.Dealer().IsActive());
    EXPECT_EQ(handler.CurrentSite(), 80);
}

TEST_F(AmbDealerHandlerTest, ARunningMissionSendsTheDealerAwayAndClearsTheMarkers) {
    // A found site gives the handler a marker, without which the count of 0 below would prove
    // nothing.
    cProgressRecord::SetDealerSite(12, 1);
    cAmbDealerHandler handler;
    handler.Init();
    PutPlayerBesideSite(12, 30);
    Frames(3);
    ASSERT_TRUE(handler.Dealer().IsActive());
    mStory.running = true;
    // The markers go at this call, before any frame runs; the dealer goes only in the frames after
    // it.
    handler.RefreshMarkers();
    EXPECT_EQ(handler.MarkerCount(), 0);
    Frames(3);
    EXPECT_FALSE(handler.Dealer().IsActive());
    EXPECT_FALSE(handler.Dealer().DealerPed().IsValid()) << "no reference held";
    Frames(30);
    EXPECT_FALSE(handler.Dealer().IsActive()) << "none while the mission runs";
}

}  // namespace
