// The table seen from each seat: the camera at the view's keys, every seat control where the
// view's keys put it, the chip places where fennic projects them, the view's picture in the
// persistent layer, and switching back and forth costing nothing.
#include <malloc.h>

#include <filesystem>

#include "kavoviewtable.h"
#include "support/testpaths.h"

namespace {

// The controls of the table dialog that the view places, and where: (key, index) of the view.
struct SPlaced {
  // Id is a control of the main dialog; X and Y are the position Expected derives for it, already
  // truncated to int.
  int32_t Id, X, Y;
};

// CKavoViews supplies m_Table, Key and Keys, which every test here reads.
class Views : public CKavoViews {
 protected:
  // Where the view's keys put each seat control, read from the script.
  std::vector<SPlaced> Expected(int32_t v) {
    // Each key comes back as a flat list of doubles; the per-seat keys hold an x,y pair for each
    // of 5 seats in each view, so seat s of view v sits at index (v*5+s)*2. Example: view 2, seat
    // 3 reads entries 26 and 27.
    const std::vector<double> icons = Keys("PLAYERICON_COORDS"), bubbles = Keys("THINKBUBBLE_COORDS"),
                              tag = Keys("TAG_OFFSET"), name = Keys("NAMETAG_OFFSET"), cash = Keys("CASHTAG_OFFSET"),
                              values = Keys("CARDVALUE_COORDS"), meter = Keys("TIMEOUTMETER_POS");
    std::vector<SPlaced> out;
    // Adds the offset before truncating toward zero, so 100.7 + 3 gives 103, not 100 + 3.
    auto at = [](double a, double b) { return static_cast<int32_t>(a + b); };
    for (int32_t s = 0; s < 5; ++s) {
      const double x = icons[static_cast<size_t>((v * 5 + s) * 2)], y = icons[static_cast<size_t>((v * 5 + s) * 2 + 1)];
      // 140+s takes the icon point itself and 145+s the bubble point; 180+s and 122+s share the
      // tag offset, while 127+s and 175+s add the name or cash offset on top of it. Example: icon
      // (200,300), tag (10,5) and name (2,1) put 127+s at (212,306).
      out.push_back({140 + s, at(x, 0), at(y, 0)});
      out.push_back({145 + s, at(bubbles[static_cast<size_t>((v * 5 + s) * 2)], 0), at(bubbles[static_cast<size_t>((v * 5 + s) * 2 + 1)], 0)});
      out.push_back({180 + s, at(x, tag[0]), at(y, tag[1])});
      out.push_back({122 + s, at(x, tag[0]), at(y, tag[1])});
      out.push_back({127 + s, at(x, tag[0] + name[0]), at(y, tag[1] + name[1])});
      out.push_back({175 + s, at(x, tag[0] + cash[0]), at(y, tag[1] + cash[1])});
    }
    // The ids are listed in the key's order, so the view's pair i, at (v*16+i)*2, belongs to
    // ids[i].
    const int32_t ids[16] = {159, 165, 170, 160, 166, 171, 161, 167, 172, 162, 168, 173, 163, 169, 174, 164};
    for (int32_t i = 0; i < 16; ++i)
      out.push_back({ids[i], at(values[static_cast<size_t>((v * 16 + i) * 2)], 0), at(values[static_cast<size_t>((v * 16 + i) * 2 + 1)], 0)});
    // The meter key holds a single x,y pair per view.
    out.push_back({132, at(meter[static_cast<size_t>(2 * v)], 0), at(meter[static_cast<size_t>(2 * v + 1)], 0)});
    return out;
  }
  // Compares pointers while walking the dialog's own control list with its cursor, so a match
  // means this very object is in the list.
  bool InDialog(CControlBase* control) {
    CWindowBase& d = m_Table->MainDialog();
    for (d.CntrlFirst(); d.CntrlExists(); d.CntrlNext())
      if (d.GetCntrl() == control) return true;
    return false;
  }
  // fennic's own projection of a felt point from the view's keys, halved.
  void Oracle(int32_t v, double x, double z, int32_t* px, int32_t* py) {
    // A fresh scene for each call keeps the reference projection apart from the table's own camera
    // state.
    CSceneHandler scene;
    const std::string n = std::to_string(v);
    scene.SetCameraFOV(Key("HFOV"), Key("VFOV"));
    scene.GetActiveCamera()->SetPosition(Key("CAMERAX" + n), Key("CAMERAY" + n), Key("CAMERAZ" + n));
    scene.GetActiveCamera()->SetRotate(Key("CAMERAROTX" + n), Key("CAMERAROTY" + n), Key("CAMERAROTZ" + n));
    int32_t sx = 0, sy = 0;
    // A fatal failure here returns from Oracle alone, leaving *px and *py as the caller set them
    // (0), so the caller's comparisons still run and fail.
    ASSERT_EQ(scene.ProjectPoint2Screen(x, Key("TABLEY"), z, sx, sy), 1);
    *px = sx / 2;
    *py = sy / 2;
  }
};

TEST_F(Views, EachViewSetsTheCameraPlacesTheSeatControlsAndProjectsTheChipPlaces) {
  const std::vector<double> chips = Keys("CHIP3DCOORDS"), handout = Keys("HANDOUT3DCOORDS"),
                            insurance = Keys("INSURANCECOORDS"), windows = Keys("INSURANCEWINDOWS_COORDS"),
                            info = Keys("TableInfoBtn");
  for (int32_t v = 0; v < 5; ++v) {
    SCOPED_TRACE("view " + std::to_string(v));
    // Everything checked below reads state this call set; 1 means the switch succeeded.
    ASSERT_EQ(m_Table->SetCameraView(v), 1);
    const std::string n = std::to_string(v);
    double pose[6];
    m_Table->GetCardTable().GetActiveCamera()->GetPosition(&pose[0], &pose[1], &pose[2]);
    m_Table->GetCardTable().GetActiveCamera()->GetRotate(&pose[3], &pose[4], &pose[5]);
    const double keys[6] = {Key("CAMERAX" + n), Key("CAMERAY" + n), Key("CAMERAZ" + n),
                            Key("CAMERAROTX" + n), Key("CAMERAROTY" + n), Key("CAMERAROTZ" + n)};
    // Exact equality: the camera must hold the keys' doubles with no arithmetic applied to them.
    for (int32_t a = 0; a < 6; ++a) EXPECT_EQ(pose[a], keys[a]) << "axis " << a;

    for (const SPlaced& c : Expected(v)) {
      CControlBase* control = m_Table->MainDialog().GetCtrl(c.Id);
      ASSERT_NE(control, nullptr) << c.Id;
      int32_t x = -1, y = -1;
      control->GetPos(x, y);
      EXPECT_EQ(x, c.X) << "control " << c.Id;
      EXPECT_EQ(y, c.Y) << "control " << c.Id;
    }
    for (int32_t s = 0; s < 5; ++s) {
      int32_t x = -1, y = -1;
      m_Table->InsuranceWindow(s)->GetPos(x, y);
      EXPECT_EQ(x, static_cast<int32_t>(windows[static_cast<size_t>((v * 5 + s) * 2)])) << "insurance window " << s;
      EXPECT_EQ(y, static_cast<int32_t>(windows[static_cast<size_t>((v * 5 + s) * 2 + 1)])) << "insurance window " << s;
    }
    int32_t box[4] = {};
    CControlBase* button = m_Table->MainDialog().GetCtrl(301);
    ASSERT_NE(button, nullptr);
    button->GetPos(box[0], box[1]);
    button->GetSize(box[2], box[3]);
    // TableInfoBtn holds four numbers per view, read in the order GetPos then GetSize fills box:
    // x, y, width, height.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(box[i], static_cast<int32_t>(info[static_cast<size_t>(v * 4 + i)])) << "table information " << i;
    int32_t dealerValue[2];
    m_Table->MainDialog().GetCtrl(164)->GetPos(dealerValue[0], dealerValue[1]);
    // The dealer value position the table reports must match where control 164 actually sits in
    // this view.
    EXPECT_EQ(m_Table->GetDealerValueX(), dealerValue[0]);
    EXPECT_EQ(m_Table->GetDealerValueY(), dealerValue[1]);

    // 45 bet spots, 15 hand-out points, 10 insurance spots.
    int32_t projected = 0;
    // For each seat: 9 bet spots, 3 hand-out points and 2 insurance spots, each an x,z pair
    // indexed per seat, such as (s*9+k)*2. Over 5 seats the counter reaches 5*(9+3+2) = 70.
    for (int32_t s = 0; s < 5; ++s) {
      for (int32_t k = 0; k < 9; ++k, ++projected) {
        int32_t ex = 0, ey = 0, x = 0, y = 0;
        // The felt point comes from the same key in every view; only the camera changes the
        // projection, and the table's spot must match it to the pixel.
        Oracle(v, chips[static_cast<size_t>((s * 9 + k) * 2)], chips[static_cast<size_t>((s * 9 + k) * 2 + 1)], &ex, &ey);
        ASSERT_TRUE(m_Table->GetChipSpot(s, k, x, y));
        EXPECT_EQ(x, ex) << "bet spot " << s << "," << k;
        EXPECT_EQ(y, ey) << "bet spot " << s << "," << k;
        // Its chip control stands on it as a stack does: bottom chip centred on the spot.
        int32_t cx = 0, cy = 0, cw = 0, ch = 0;
        CControlBase* chip = m_Table->ChipControl(s, k);
        chip->GetPos(cx, cy);
        chip->GetSize(cw, ch);
        // Example: ChipXSize 40, ChipYSize 20, spot (300,250) and a control 60 high put the
        // control at x 280 and y 250+10-60 = 200, so its bottom edge lies half a chip below the
        // spot.
        EXPECT_EQ(cx, ex - m_Table->GetLayout().ChipXSize / 2);
        EXPECT_EQ(cy, ey + m_Table->GetLayout().ChipYSize / 2 - ch);
        EXPECT_TRUE(InDialog(chip)) << "chip control in the table dialog";
      }
      for (int32_t k = 0; k < 3; ++k, ++projected) {
        int32_t ex = 0, ey = 0, x = 0, y = 0;
        Oracle(v, handout[static_cast<size_t>((s * 3 + k) * 2)], handout[static_cast<size_t>((s * 3 + k) * 2 + 1)], &ex, &ey);
        ASSERT_TRUE(m_Table->GetHandoutSpot(s, k, x, y));
        EXPECT_EQ(x, ex) << "hand-out " << s << "," << k;
        EXPECT_EQ(y, ey) << "hand-out " << s << "," << k;
      }
      for (int32_t k = 0; k < 2; ++k, ++projected) {
        int32_t ex = 0, ey = 0, x = 0, y = 0;
        Oracle(v, insurance[static_cast<size_t>((s * 2 + k) * 2)], insurance[static_cast<size_t>((s * 2 + k) * 2 + 1)], &ex, &ey);
        ASSERT_TRUE(m_Table->GetInsuranceSpot(s, k, x, y));
        EXPECT_EQ(x, ex) << "insurance " << s << "," << k;
        EXPECT_EQ(y, ey) << "insurance " << s << "," << k;
      }
    }
    EXPECT_EQ(projected, 45 + 15 + 10);

    // The persistent layer holds the view's picture, as the script names it, pixel for pixel.
    CBitmap picture;
    // Resource id 10300 + 2v: view 0 loads 10300 and view 4 loads 10308.
    ASSERT_EQ(picture.Load(m_Table->GetMainScript().GetResString(10300 + 2 * v), 0), 1);
    S()->MakeScreenFormat(&picture, 0);
    int32_t off = 0;
    // Samples every third pixel both ways: 267 columns by 200 rows of the 800x600 layer.
    for (int32_t y = 0; y < 600; y += 3)
      for (int32_t x = 0; x < 800; x += 3) off += PersistentPixel(x, y) != Pixel(picture, x, y);
    EXPECT_EQ(off, 0);
    // The spot map is the view's: the seat under each bet spot.
    const CBitmap* map = m_Table->GetSpotMap();
    ASSERT_NE(map, nullptr);
    for (int32_t s = 0; s < 5; ++s) {
      int32_t x = 0, y = 0;
      m_Table->GetChipSpot(s, 4, x, y);
      // The map is read at half resolution, one byte per pixel over m_Pitch, and seat s is
      // expected as s + 1. Example: spot (301,251) reads row 125, column 150.
      EXPECT_EQ(map->m_pData[static_cast<int64_t>(y / 2) * map->m_Pitch + x / 2], s + 1) << "seat " << s;
    }
    // The light and the arrows follow the view.
    EXPECT_EQ(m_Table->Highlight()->GetView(), v);
    EXPECT_NE(m_Table->Highlight()->GetLit(0), nullptr);
    EXPECT_EQ(m_Table->Arrow()->GetNumArrows(), 15);
    EXPECT_NE(m_Table->Arrow()->GetPolygon(), nullptr);
  }
}

// Path point 0 and point PATH_POINTS/2 are checked against ARROWCOORDS, which holds four numbers
// per arrow: x,z of the first point, then x,z of the second.
TEST_F(Views, ArrowsRunBetweenTheirTwoPointsOnTheFeltRaisedByTheShadowOffset) {
  ASSERT_EQ(m_Table->SetCameraView(2), 1);
  const std::vector<double> points = Keys("ARROWCOORDS");
  // The height every checked point must have: felt height plus the shadow offset.
  const double y = Key("TABLEY") + Key("SHADOWOFFSET");
  for (int32_t arrow = 0; arrow < 15; ++arrow) {
    double ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
    ASSERT_EQ(m_Table->Arrow()->GetPathPoint(arrow, 0, &ax, &ay, &az), 1);
    ASSERT_EQ(m_Table->Arrow()->GetPathPoint(arrow, CArrow::PATH_POINTS / 2, &bx, &by, &bz), 1);
    EXPECT_DOUBLE_EQ(ax, points[static_cast<size_t>(4 * arrow)]) << arrow;
    EXPECT_DOUBLE_EQ(az, points[static_cast<size_t>(4 * arrow + 1)]) << arrow;
    EXPECT_DOUBLE_EQ(bx, points[static_cast<size_t>(4 * arrow + 2)]) << arrow;
    EXPECT_DOUBLE_EQ(bz, points[static_cast<size_t>(4 * arrow + 3)]) << arrow;
    EXPECT_DOUBLE_EQ(ay, y);
    EXPECT_DOUBLE_EQ(by, y);
  }
}

TEST_F(Views, SwitchingBackAndForthAHundredTimesKeepsNothingBehind) {
  // One round first, so that every lazily made buffer exists.
  for (int32_t v : {0, 4, 2}) ASSERT_EQ(m_Table->SetCameraView(v), 1);
  // glibc's uordblks is the number of bytes in allocated blocks, read only after the warm-up round
  // so that one-time buffers are not counted.
  const size_t before = mallinfo2().uordblks;
  for (int32_t i = 0; i < 100; ++i)
    for (int32_t v : {0, 4, 2}) ASSERT_EQ(m_Table->SetCameraView(v), 1);
  const size_t after = mallinfo2().uordblks;
  // A leaked arrow texture alone is over 1 KB a switch.
  EXPECT_LT(after > before ? after - before : 0, 4096u) << "bytes kept after 300 switches";
  // Each round ends on view 2, so that is where the table must stand.
  EXPECT_EQ(m_Table->GetViewIndex(), 2);
  EXPECT_EQ(m_Table->Arrow()->GetNumArrows(), 15);
}

TEST_F(Views, APracticeTableMovesItsPracticeDialogToTheViewsPlaceWhereTheViewHasOne) {
  const std::vector<double> places = Keys("PracticeDlgPosXY");
  // Ten numbers: an x,y pair for each of the five views.
  ASSERT_EQ(places.size(), 10u);
  CForFunDlg practice(nullptr);
  m_Table->SetPracticeDialog(&practice);
  for (int32_t v = 0; v < 5; ++v) {
    // Moving the dialog away before each switch proves that the position read afterwards was set
    // by the switch.
    ASSERT_EQ(practice.SetPos(-7, -7), 1);
    ASSERT_EQ(m_Table->SetCameraView(v), 1);
    int32_t x = 0, y = 0;
    practice.GetPos(x, y);
    EXPECT_EQ(x, static_cast<int32_t>(places[static_cast<size_t>(2 * v)])) << "view " << v;
    EXPECT_EQ(y, static_cast<int32_t>(places[static_cast<size_t>(2 * v + 1)])) << "view " << v;
    EXPECT_EQ(m_Table->GetViewIndex(), v);
  }
  // A view without a place, and a real-money table, leave it where it is.
  m_Table->Layout().PracticeDlgPosXY[2] = -1;
  ASSERT_EQ(practice.SetPos(-7, -7), 1);
  ASSERT_EQ(m_Table->SetCameraView(1), 1);
  m_Table->SetRealMoney(1);
  ASSERT_EQ(m_Table->SetCameraView(3), 1);
  int32_t x = 0, y = 0;
  practice.GetPos(x, y);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, -7);
  // The dialog lives on the stack; detaching it first keeps the table from pointing at an object
  // that is about to be destroyed.
  m_Table->SetPracticeDialog(nullptr);
}

TEST_F(Views, AViewClosesTheTableInformationPopup) {
  // Allocated with new and handed to the table; the test never deletes it, and after the view
  // switch Popup() must be null.
  auto* popup = new CDialog;
  ASSERT_EQ(popup->Create(&m_Table->GetMainScript(), 300, CBlackJackClientTable::MainDialogCallback, 0, nullptr), 1);
  m_Table->SetPopup(popup);
  ASSERT_EQ(m_Table->SetCameraView(1), 1);
  EXPECT_EQ(m_Table->Popup(), nullptr);
  m_Table->CloseTableInfoPopup();  // again: nothing to close
  EXPECT_EQ(m_Table->Popup(), nullptr);
}

TEST_F(Views, AViewOutsideTheFiveOrWithoutItsPicturesFailsAndDrawsNothing) {
  ASSERT_EQ(m_Table->SetCameraView(3), 1);
  // Only views 0 to 4 exist; 5 and -1 return 0.
  EXPECT_EQ(m_Table->SetCameraView(5), 0);
  EXPECT_EQ(m_Table->SetCameraView(-1), 0);
  // A folder without the table's pictures: the view fails rather than draw a picture it lacks.
  // The view it had stays, pictures, camera and all.
  const CBitmap* picture = m_Table->GetTablePicture();
  double x = 0, y = 0, z = 0;
  m_Table->GetCardTable().GetActiveCamera()->GetPosition(&x, &y, &z);
  CTempDir empty;
  {
    // For this scope the working directory is the empty folder, so the view's pictures are not
    // found there.
    CWorkingDir there(empty.Path());
    EXPECT_EQ(m_Table->SetCameraView(1), 0);
    EXPECT_EQ(m_Table->GetTablePicture(), picture);
    ASSERT_NE(m_Table->GetSpotMap(), nullptr);
    double x1 = 0, y1 = 0, z1 = 0;
    m_Table->GetCardTable().GetActiveCamera()->GetPosition(&x1, &y1, &z1);
    // Only x and z are compared; y1 is read but not checked.
    EXPECT_EQ(x1, x);
    EXPECT_EQ(z1, z);
    EXPECT_EQ(m_Table->Highlight()->GetView(), 3);
  }
  // Pictures but no arrow texture.
  CTempDir pictures;
  // Copies only view 1's table picture and spot map into pictures/kavo, so the switch below still
  // returns 0.
  std::filesystem::create_directories(pictures.File("pictures/kavo"));
  for (const char* name : {"kavo_table1.bmp", "kavo_spots1.bmp"})
    std::filesystem::copy_file(std::string(VORRIN_DIST_DIR) + "/pictures/kavo/" + name, pictures.File(std::string("pictures/kavo/") + name));
  {
    CWorkingDir there(pictures.Path());
    EXPECT_EQ(m_Table->SetCameraView(1), 0);
  }
  // And back in the install folder the view stands again.
  EXPECT_EQ(m_Table->SetCameraView(1), 1);
  // Back in the install folder, a successful switch must leave a table picture in place.
  EXPECT_NE(m_Table->GetTablePicture(), nullptr);
}

}  // namespace
