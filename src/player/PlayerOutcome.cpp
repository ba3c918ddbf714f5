// The outcome of a run: coins, the finish with the level record and the coin count-up, death,
// and the level music fading out after the finish.
#include "progress/CoinTotal.h"
#include "progress/ComfortSettings.h"
#include "progress/PrefKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MusicFade.h"
#include "platform/data/GameApi.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"
#include "player/PlayerCollisions.h"

namespace gr {

namespace {
void setText(const Ref<Text>& t, std::string s) {
    if (Text* x = t.get()) x->setText(std::move(s));
}
AudioSource* levelMusicSource() {
    SceneObject* music = findWithTag("LevelMusic");
    return music ? music->getComponent<AudioSource>() : nullptr;
}
}  // namespace

void PlayerCollisions::offerDoubleCoins(bool usable) {
    if (auto* offer = dynamic_cast<DoubleCoinsOffer*>(levelManager.get())) offer->offerDoubleCoins(usable);
}

// ---- start-up -----------------------------------------------------------------------------------

void PlayerCollisions::prepareOutcome() {
    if (SceneObject* o = levelManagerObject.get())
        if (auto* offer = o->getComponent<DoubleCoinsOffer>()) levelManager = Ref<Behaviour>(dynamic_cast<Behaviour*>(offer));
    // Nothing to double until a finish has counted its new coins.
    offerDoubleCoins(false);
    fadeOutSpeed = 0.1f;
    levelMusic = levelMusicSource();
    setShown(coinAnimEnd1, false);
    setShown(coinAnimEnd2, false);
    setShown(coinAnimEnd3, false);
    setShown(grayCoin1, true);
    setShown(grayCoin2, true);
    setShown(grayCoin3, true);
    overallCollectedCoinsPrefsName = prefkeys::levelRecord(locationName, levelNumber);
    levelCheckCompletePrefsName = prefkeys::levelCheck(locationName, levelNumber);
}

void PlayerCollisions::readCounters() {
    levelMusic = levelMusicSource();
    if (SceneObject* o = coinMainEnd.get())
        if (Animator* a = o->getComponent<Animator>()) a->setEnabled(false);
    levelOverallCollectedCoins = prefs().getInt(overallCollectedCoinsPrefsName);
    levelCoins = 0;
    coins = prefs().getInt(prefkeys::kCoins);
    setText(playerCoinsText, std::to_string(coins));
}

// ---- coins --------------------------------------------------------------------------------------

Sequence PlayerCollisions::coinCollect(Ref<Animator> coinAnimCor, Ref<SceneObject> coinCor) {
    if (Animator* a = playerAnimator.get()) a->setTrigger("CoinCollectTrigger");
    // Off at once, so the coin cannot be touched a second time while its animation plays.
    if (SceneObject* coin = coinCor.get())
        if (auto* box = coin->getComponent<BoxCollider2D>()) box->setEnabled(false);
    ++levelCoins;
    playIfSet(coinSound);
    feel(Feel::Coin);
    if (Animator* a = coinAnimCor.get()) a->setBool("CoinCollectAnimBool", true);
    trace().emit("coin", coinCor ? coinCor->name : std::string());
    co_await seconds(0.417f);
    destroy(coinCor.get());
}

// ---- the finish ---------------------------------------------------------------------------------

void PlayerCollisions::finish() {
    start(fadeOutAndRemove(levelMusic, fadeOutSpeed));
    playIfSet(levelCompleteSound);
    prefs().setInt(levelCheckCompletePrefsName, 1);
    if (levelCoins > levelOverallCollectedCoins) {
        levelCoinsWrite = levelCoins - levelOverallCollectedCoins;
        levelOverallCollectedCoins = levelCoins;
        prefs().setInt(overallCollectedCoinsPrefsName, levelOverallCollectedCoins);
        // The new coins are banked here, with the record that makes them impossible to win again:
        // leaving before the count-up has shown them must not lose them.
        coins = addCoins(coins, levelCoinsWrite);
        prefs().setInt(prefkeys::kCoins, coins);
        prefs().save();
        if (levelCoinsWrite == 1) start(PlusOneCoin());
        else if (levelCoinsWrite == 2) start(PlusTwoCoins());
        else if (levelCoinsWrite == 3) start(PlusThreeCoins());
    } else {
        levelCoinsWrite = 0;
    }
    // The gray placeholders give way to the coins of the record.
    if (levelOverallCollectedCoins >= 1) setShown(grayCoin1, false);
    if (levelOverallCollectedCoins >= 2) setShown(grayCoin2, false);
    if (levelOverallCollectedCoins >= 3) setShown(grayCoin3, false);
    setShown(levelCompletePanel, true);
    setShown(controlButtons, false);
    isAlive = false;
    trace().emit("finish", std::to_string(levelCoins) + " coins, " + std::to_string(levelCoinsWrite) + " new");
}

Sequence PlayerCollisions::PlusOneCoin() { return countUp(1, false); }
Sequence PlayerCollisions::PlusTwoCoins() { return countUp(2, false); }
Sequence PlayerCollisions::PlusThreeCoins() { return countUp(3, true); }

Sequence PlayerCollisions::countUp(int shownCoins, bool flushAtEnd) {
    const Ref<SceneObject> anims[3] = {coinAnimEnd1, coinAnimEnd2, coinAnimEnd3};
    co_await seconds(1.0f);
    // The coins were banked at the finish; the panel counts from the old total to the new one.
    setText(playerCoinsText, std::to_string(coins - levelCoinsWrite));
    setText(overallCollectedCoinsText, std::to_string(levelOverallCollectedCoins) + "/3");
    setText(endLevelCoinsText, "+ " + std::to_string(levelCoinsWrite));
    for (int k = 0; k < shownCoins; ++k) setShown(anims[k], true);
    co_await seconds(0.733f);

    offerDoubleCoins(true);
    if (SceneObject* o = coinMainEnd.get())
        if (Animator* a = o->getComponent<Animator>()) a->setEnabled(true);
    playIfSet(coinSound);
    for (int k = 0; k < shownCoins; ++k) setShown(anims[k], false);
    setText(playerCoinsText, std::to_string(coins));
    if (flushAtEnd) prefs().save();
}

// ---- death --------------------------------------------------------------------------------------

Sequence PlayerCollisions::death() {
    if (Animator* a = playerAnimator.get()) a->setBool("DeathBool", true);
    playIfSet(deathSound);
    feel(Feel::Death);
    if (Animator* a = playerAnimator.get()) a->setTrigger("DeathTrigger");
    if (Text* t = deathCauseText.get()) t->setText(deathCause);
    setShown(gameOver, true);
    setShown(controlButtons, false);
    isAlive = false;
    // The run's coins are simply dropped: nothing is written.
    trace().emit("death");
    co_await seconds(0.49f);
    object().setActive(false);
}

// ---- the level music after the finish -----------------------------------------------------------

}  // namespace gr
