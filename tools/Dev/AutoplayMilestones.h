// What counts as progress in a played-through game, read from the running application: the first upgrade, each
// vehicle level, each story quest completed, each boss beaten, each wall passage opened, each construction stage
// paid for and each site built, the UFO's flight and the end. The tracker compares the game with what it last saw and
// names what is new. Rule: what a loaded save already holds is seen at the first look and never reported, so a restart
// repeats nothing.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct AutoplayMilestone {
    // "first upgrade", "level", "quest <id>", "boss <id>", "region <id>", "stage <id> <n>", "site <id>", "ufo", "end"
    std::string event;
    int level = 0;
};

class AutoplayMilestones {
public:
    // The milestones reached since the last look; none before the play session is loaded.
    std::vector<AutoplayMilestone> Look();
    // The game is played to its end: every quest completed, every boss beaten, every site built, every wall passage
    // open and the UFO gone.
    bool Ended() const { return ended; }
    bool Seen() const { return seen; }

private:
    bool seen = false;
    bool upgraded = false;
    bool ufo = false;
    bool ended = false;
    int level = 0;
    std::set<std::string> quests, bosses, regions, sites;
    std::map<std::string, int> stages;  // the stage each unfinished site has reached
};
