// The career hub: money, craft statistics and the career record, and the five choices between
// races: the shop page, the course select, load, save and the way back to the title screen.
#pragma once

#include "career/ShopPage.h"
#include "frontend/UtilSceneDialog.h"
#include "shell/framework/SceneLoop.h"

class ScreenPanel;

struct ProgressRecord;

class SceneGameMenu : public SceneLoop {
public:
    static constexpr int kButtons = 5;
    static constexpr int kButtonWidth = 180;
    static constexpr int kButtonHeight = 40;
    static constexpr int kRecordRows = 14;  // twelve championship courses, the practice track, totals

    // Hub actions (values of hoveredAction and chosenAction).
    static constexpr int kOpenShop = 10;
    static constexpr int kCourseSelect = 11;
    static constexpr int kLoad = 6;
    static constexpr int kSave = 7;
    static constexpr int kAskQuit = 101;
    static constexpr int kQuitQuestion = 102;
    static constexpr int kTitle = 2;
    static constexpr int kShopBack = ShopPage::kBackAction;  // also: the quit question declined
    static constexpr int kShopList = ShopPage::kListAction;
    static constexpr int kPurchaseQuestion = 100;
    // Action of main button i.
    static constexpr int kButtonAction[kButtons] = {kOpenShop, kCourseSelect, kLoad, kSave, kAskQuit};

    SceneGameMenu(const SceneContext& context, ProgressRecord* progress);

    bool OnEvent(const irr::SEvent& event) override;

    // A new career in the progress record (the driver calls it before run, after the game mode
    // select or the tutorial).
    void startCareer();

    // The texts of one career record row: counts "  1st  2nd  3rd  other" and "ratio  best time".
    static void recordRowTexts(const int32_t counts[4], int32_t finishTime, wchar_t* countsText, size_t countsSize,
                               wchar_t* ratioText, size_t ratioSize);

    ProgressRecord* progress;
    bool shopOpen = false;
    int shopOpenCounter = -1;
    int shopCloseCounter = -1;
    ShopPage shop;
    UtilSceneDialog purchaseDialog;
    UtilSceneDialog quitDialog;

    irr::gui::IGUIImage* background = nullptr;
    irr::gui::IGUIImage* menuPanel = nullptr;
    PictureButton buttons[kButtons];
    irr::gui::IGUIImage* messageBar = nullptr;
    irr::gui::IGUIImage* messages[ShopPage::kMessages] = {};
    irr::gui::IGUIImage* moneyPanel = nullptr;
    irr::gui::IGUIImage* craftPanel = nullptr;
    irr::gui::IGUIImage* careerPanel = nullptr;
    irr::gui::IGUIStaticText* statisticsText = nullptr;
    irr::gui::IGUIStaticText* moneyText = nullptr;
    irr::gui::IGUIStaticText* countsTexts[kRecordRows] = {};
    irr::gui::IGUIStaticText* ratioTexts[kRecordRows] = {};
    // Why a part was refused, shown beside the list for a few seconds.
    ScreenPanel* notice = nullptr;
    static constexpr int kNoticeFrames = 140;
    irr::gui::IGUIFont* noticeFont = nullptr;

protected:
    bool loadScreen() override;
    const wchar_t* caption() const override { return L"Vantrel Game Menu"; }
    void startMusic() override;
    void frameStep() override;
    void fadeInStep() override;
    void fadeOutStep() override;
    void lateStep() override;
    int hover(int x, int y) override;
    int navigate(int direction) override;
    void confirm() override;
    void cancel() override;

    void shopOpenStep();
    void shopCloseStep();
    int shopHover(int x, int y);
    int shopNavigate(int direction);
    bool selectPart();
    bool confirmPurchase();

private:
    void openShop();
    void closeShop();
    void highlightButton(int i, bool on);
    void moveSliders(int dx);
    void setSliderAlpha(irr::u32 alpha);
    void dimMenu(irr::u32 alpha);
    void printRecord();
    void leave(int action);
};
