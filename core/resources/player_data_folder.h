#pragma once
// Where the runtime keeps what belongs to players: one folder, "qplay", in the
// application-data folder, holding the seal key and one folder per game
// (named after its title in lower case) with its log, preferences and scores.
// A game's folder from the time these lay loose in the application-data
// folder under the title's own spelling is moved in on first use, so no
// player loses preferences or scores.
#include <string>

#include "core/text/text.h"

// The seal key's file, directly in the players' folder.
inline constexpr const char* kSealKeyFileName = "qplay-seal.key";

// "<application-data>/qplay/", made when missing.
std::string PlayerDataRoot();

// "<application-data>/qplay/<lower-cased safe title>/", with what the runtime
// kept for that title at the old place moved in. "_" stands for an empty
// title; a title spelled like the seal key's file gets "_" added, so no game's
// folder takes the key's place.
std::string GameDataFolder(const WideString& title);

// The name a game without a title goes by, for its log and data folder: the
// name of the folder that holds its main file, or the archive's name
// without its extension.
WideString GameLogName(const std::string& mainFile);
