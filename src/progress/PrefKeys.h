#pragma once
// Every key the game reads from or writes to the preferences store, in one table. Code that
// touches the store names its keys through this header, never by a literal of its own, so a
// renamed or mistyped key shows up in one place.
//
// Keys are plain concatenations with no separator; a number inside a key is written in decimal
// digits, no sign, no leading zeros (level 12 of "Desert" is "Desert12").

#include <string>
#include <string_view>

namespace gr::prefkeys {

// ---- fixed keys ------------------------------------------------------------------------------
// (char arrays, so they pass straight to the store's std::string parameters)

/// int >= 0: the player's coin total.
inline constexpr char kCoins[] = "Coins";
/// int 0..5: the chosen skin.
inline constexpr char kSkin[] = "Skin";
/// float 0..1: linear volume of sound effects.
inline constexpr char kSoundsVolumeSave[] = "SoundsVolumeSave";
/// float 0..1: linear volume of music.
inline constexpr char kMusicVolumeSave[] = "MusicVolumeSave";
/// int: 1 once the default volumes have been written.
inline constexpr char kFirstEnter[] = "FirstEnter";
/// int: colour scheme of the menu decoration (0 orange, 1 blue).
inline constexpr char kScheme[] = "Scheme";
/// int: 1 hides the last run's path in the build stage (a setting; absent means shown).
inline constexpr char kHideLastRunPath[] = "HideLastRunPath";
/// int: 1 mirrors the level interface's corners for left-handed play (absent means right-handed).
inline constexpr char kLeftHanded[] = "LeftHanded";
/// int: 1 turns camera shake and screen flashes off (absent means they play).
inline constexpr char kCalmMotion[] = "CalmMotion";
/// int: 1 turns the short vibration pulses off (absent means they are on).
inline constexpr char kHapticsOff[] = "HapticsOff";
/// int: 1 draws a high-contrast outline round every hazard (absent means no outline).
inline constexpr char kHazardOutline[] = "HazardOutline";

// ---- the player's placement of the level's controls, one layout per screen shape ---------------

/// "Layout" + shape + control + field: float, one value of a control the player moved or resized.
/// `shape` is "20x9", "16x9" or "4x3"; `control` "Left", "Right", "Start" or "Pause"; `field` "X"
/// and "Y" (the control's centre as fractions 0..1 of the screen's width and height, from the
/// bottom-left corner) or "Size" (0.7..1.5; absent or 0 means the control stands as the level has it).
std::string controlLayout(std::string_view shape, std::string_view control, std::string_view field);

// ---- the saved build of the level being retried ------------------------------------------------

/// int >= 0: number of entries of the saved build; 0 means there is none.
inline constexpr char kObjectsAmount[] = "ObjectsAmount";
/// int: the five counts at save time (written, never read back).
inline constexpr char kSlopesAm[] = "SlopesAm";
inline constexpr char kJumpersAm[] = "JumpersAm";
inline constexpr char kPortalsAm[] = "PortalsAm";
inline constexpr char kBoostersAm[] = "BoostersAm";
inline constexpr char kGravsAm[] = "GravsAm";

/// "Type" + i: string, the kind of saved entry i ("Slope", "Jumper", "Booster", "Grav", "Portal").
std::string buildType(int index);
/// "Position" + i + "x" / "y": float, world position of a single saved object.
std::string buildPosX(int index);
std::string buildPosY(int index);
/// "Position" + i + "x1" / "y1": float, world position of the first portal of a saved pair.
std::string buildPosX1(int index);
std::string buildPosY1(int index);
/// "Position" + i + "x2" / "y2": float, world position of the second portal of a saved pair.
std::string buildPosX2(int index);
std::string buildPosY2(int index);

// ---- keys formed from level data ---------------------------------------------------------------

/// location + level: int 0..3, the most coins brought to the finish in one run of that level.
/// `level` is the level number as the level data spells it (decimal digits).
std::string levelRecord(std::string_view location, std::string_view level);
std::string levelRecord(std::string_view location, int level);
/// location + level + "Check": int, 1 once the level has been finished.
std::string levelCheck(std::string_view location, std::string_view level);
std::string levelCheck(std::string_view location, int level);
/// location + "Buy": int, 1 once the location is unlocked.
std::string locationBuy(std::string_view location);
/// skin + "Buy": int, 1 once skin 0..5 is owned.
std::string skinBuy(int skin);
/// prefix + "Tutorial": int, 1 once that level's tutorial has been closed.
std::string tutorial(std::string_view prefix);

/// A non-negative number in decimal digits without sign or leading zeros, as keys spell it.
std::string decimal(int n);

}  // namespace gr::prefkeys
