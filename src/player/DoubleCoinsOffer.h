#pragma once
// The level's offer to double the coins a finish has won (the level manager's double-coins
// button). The character only switches it: off while the level has nothing to double, on once a
// finish has counted its new coins. The level manager implements it; this header keeps the
// character from depending on the level manager.
namespace gr {

class DoubleCoinsOffer {
public:
    virtual ~DoubleCoinsOffer() = default;
    /// Makes the double-coins button usable or not. Game thread.
    virtual void offerDoubleCoins(bool usable) = 0;
};

}  // namespace gr
