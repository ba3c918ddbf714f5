// The outcome of a run: coins, the finish with the level record and the coin count-up, death,
// and the level music fading out after the finish.
#include "flow/CoinTotal.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"
#include "player/PlayerCollisions.h"

namespace gr {

namespace {
void play(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->play();
}
void show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* x = o.get()) x->setActive(on);
}
void setText(const Ref<Text>& t, std::string s) {
    if (Text* x = t.get()) x->setText(std::move(s));
}
AudioSource* levelMusicSource() {
    SceneObject* music = findWithTag("LevelMusic");
    return music ? music->getComponent<AudioSource>() : nullptr;
}
}  // namespace

// ---- start-up -----------------------------------------------------------------------------------

void PlayerCollisions::prepareOutcome() {
    if (SceneObject* o = levelManagerObject.get()) levelManager = o->getComponent<LevelManager>();
    // Nothing to double until a finish has counted its new coins.
    if (LevelManager* lm = levelManager.get()) setDoubleCoinsButton(lm->x2Button.get(), false);
    fadeOutSpeed = 0.1f;
    levelMusic = levelMusicSource();
    show(coinAnimEnd1, false);
    show(coinAnimEnd2, false);
    show(coinAnimEnd3, false);
    show(grayCoin1, true);
    show(grayCoin2, true);
    show(grayCoin3, true);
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
    play(coinSound);
    if (Animator* a = coinAnimCor.get()) a->setBool("CoinCollectAnimBool", true);
    trace().emit("coin", coinCor ? coinCor->name : std::string());
    co_await seconds(0.417f);
    destroy(coinCor.get());
}

// ---- the finish ---------------------------------------------------------------------------------

void PlayerCollisions::finish() {
    start(FadeOut());
    play(levelCompleteSound);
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
    if (levelOverallCollectedCoins >= 1) show(grayCoin1, false);
    if (levelOverallCollectedCoins >= 2) show(grayCoin2, false);
    if (levelOverallCollectedCoins >= 3) show(grayCoin3, false);
    show(levelCompletePanel, true);
    show(controlButtons, false);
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
    for (int k = 0; k < shownCoins; ++k) show(anims[k], true);
    co_await seconds(0.733f);

    if (LevelManager* lm = levelManager.get()) setDoubleCoinsButton(lm->x2Button.get(), true);
    if (SceneObject* o = coinMainEnd.get())
        if (Animator* a = o->getComponent<Animator>()) a->setEnabled(true);
    play(coinSound);
    for (int k = 0; k < shownCoins; ++k) show(anims[k], false);
    setText(playerCoinsText, std::to_string(coins));
    if (flushAtEnd) prefs().save();
}

// ---- death --------------------------------------------------------------------------------------

Sequence PlayerCollisions::death() {
    if (Animator* a = playerAnimator.get()) a->setBool("DeathBool", true);
    play(deathSound);
    if (Animator* a = playerAnimator.get()) a->setTrigger("DeathTrigger");
    if (Text* t = deathCauseText.get()) t->setText(deathCause);
    show(gameOver, true);
    show(controlButtons, false);
    isAlive = false;
    // The run's coins are simply dropped: nothing is written.
    trace().emit("death");
    co_await seconds(0.49f);
    object().setActive(false);
}

// ---- the level music after the finish -----------------------------------------------------------

Sequence PlayerCollisions::FadeOut() {
    while (AudioSource* music = levelMusic.get()) {
        if (music->volume() > 0) {
            music->setVolume(music->volume() - fadeOutSpeed);
            co_await seconds(0.1f);
        } else {
            destroy(&music->object());
            break;
        }
    }
}

}  // namespace gr
