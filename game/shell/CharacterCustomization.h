#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"

#include <vector>

// The outfit shop: five categories of five items on a model of the mother. Free and owned items
// are put on and stored at once; any other item is previewed with an unlock panel, and Yes owns
// and wears it for good while asking for a rewarded video. Points play no part here.
class CharacterCustomization : public eng::Behaviour {
public:
    static constexpr int itemsPerCategory = 5;
    static inline eng::Instance<eng::Ref<CharacterCustomization>> instance;  // the live shop; set when it starts

    eng::Ref<eng::Object> Camera;           // the shop camera
    eng::Ref<eng::Object> CamMovePoints;    // child i: the camera's pose for category i
    eng::Ref<eng::Object> CamInitialPoint;  // the camera's pose for the category chooser
    eng::Ref<eng::Object> otherPanels;      // child i: the item panel of category i
    eng::Ref<eng::Object> MainPanel;        // the category chooser
    eng::Ref<eng::Object> UnlockPanel;      // offers the previewed item (Yes and No)
    eng::Ref<eng::Object> Loading;          // the loading overlay
    // The model's outfit roots, one child per item; Shoes1 and Shoes2 hold the left and right shoes.
    eng::Ref<eng::Object> Shirts, Pents, Hair, Hats, Shoes1, Shoes2;

    // The item last picked in each category: the one an unlock applies to.
    int ShirtIndex = 0, PentIndex = 0, HairIndex = 0, HatIndex = 0, ShoeIndex = 0;

    void onStarted() override;

    void MainPanelFunction(int i);  // opens category i's panel and moves the camera to it
    void ShirtsBtnFun(int i);
    void PentsBtnFun(int i);
    void HairBtnFun(int i);
    void HatsBtnFun(int i);  // no hat is free: hat 0 needs unlocking like the others
    void ShoesBtnFun(int i);
    void UnlockYesFunction();  // owns and wears the previewed item of the open panel; asks for a video
    void UnlockNoBtnFun();     // undoes the preview: the model wears the stored outfit again
    void BackToMainFun();      // camera back to the chooser's pose, preview undone
    void NextBtnFun();         // on to the Episode 1 level list
    void BackBtnFun();         // back to the episode selection

    static void describe(eng::ClassInfo& c);

private:
    enum Category { shirts, trousers, hair, hats, shoes, categoryCount };

    void pick(Category category, int item);
    void dressFromStore();
    std::vector<eng::Object*> roots(Category category) const;
    int& indexOf(Category category);
    void moveCameraTo(const eng::Object* pose);

    int shirtno = 0, pentno = 0, hairno = 0, hatno = 0, shoeno = 0;
};
