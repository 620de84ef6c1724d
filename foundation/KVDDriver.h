#pragma once

// The driver roster: every driver identity a car can race under, and the profile record of one.

#include "foundation/EnumReflection.h"

#include <cstdint>
#include <span>
#include <string>

namespace GameConstants {

// Stored and sent by member name (preferences, skin data, computer-driver names). Values come in
// blocks per class, each led by the class's house driver: 0 street stock, 21 A-modified,
// 42 crate late model, 63 B-modified, 84 super late model; 110 to 129 joined later and are spread
// over the classes by the rosters. 100 is a retired identity that no roster lists.
ZORVEX_ENUM(Driver, std::int32_t,
    Zorvex_StreetStock = 0,
    Travis_Brindlecott = 1,
    Wade_Havelmore = 2,
    Corey_Quillard = 3,
    Dustin_Dunsworthy = 4,
    Shane_Pellicott = 5,
    Cody_Varnholt = 6,
    Brent_Thistlewade = 7,
    Randy_Corrander = 8,
    Luke_Mabberly = 9,
    Jesse_Ostravel = 10,
    Darren_Kettleby = 11,
    Kayla_Rushgrove = 12,
    Tanner_Tamberlin = 13,
    Derek_Wexcombe = 14,
    Austin_Gallowfield = 15,
    Casey_Hobbercroft = 16,
    Logan_Lindqvale = 17,
    Garrett_Pruitmore = 18,
    Blake_Sorrelby = 19,
    Chase_Amberhollow = 20,
    Zorvex_AMod = 21,
    Nathan_Crowbeck = 22,
    Tyler_Fennimoor = 23,
    Ryan_Stoddingham = 24,
    Brandon_Kilgarrow = 25,
    Jared_Mossington = 26,
    Evan_Halverick = 27,
    Colton_Brisquet = 28,
    Hunter_Wollacott = 29,
    Mason_Yarborne = 30,
    Devin_Carrowmore = 31,
    Zach_Penhallick = 32,
    Jordan_Tillbury = 33,
    Caleb_Ravensholt = 34,
    Dylan_Merriwick = 35,
    Troy_Ashgrove = 36,
    Sean_Beddlestone = 37,
    Adam_Quarrington = 38,
    Kevin_Dorsethwaite = 39,
    Mitch_Harrowgate = 40,
    Scott_Lambrecker = 41,
    Zorvex_CrateLate = 42,
    Bobby_Wrenfield = 43,
    Jamie_Culverton = 44,
    Ricky_Stanthorpe = 45,
    Josh_Pemberwick = 46,
    Matt_Glenhaven = 47,
    Chad_Nettlefold = 48,
    Aaron_Biscombe = 49,
    Jeff_Marlowick = 50,
    Greg_Tollibrand = 51,
    Eric_Hawkslade = 52,
    Brad_Cinderford = 53,
    Todd_Ellingsworth = 54,
    Jason_Morrowdale = 55,
    Brittany_Sandivar = 56,
    Dean_Kestrelford = 57,
    Ronnie_Blackwyck = 58,
    Marty_Fallowmere = 59,
    Wes_Grimsbury = 60,
    Clint_Vandermoss = 61,
    Gary_Pickervale = 62,
    Zorvex_BMod = 63,
    Jake_Thornwaite = 64,
    Tara_Aldercott = 65,
    Danny_Rookwood = 66,
    Curtis_Emberley = 67,
    Alan_Sweetbriar = 68,
    Dale_Hollinsgrove = 69,
    Neil_Drummondale = 70,
    Keith_Larkspurr = 71,
    Rusty_Cobbleridge = 72,
    Terry_Wintersall = 73,
    Vince_Oakhampton = 74,
    Roger_Fenwright = 75,
    Lance_Brackenholt = 76,
    Phil_Dewbarrow = 77,
    Glen_Mirefield = 78,
    Howard_Stillmoor = 79,
    Kurt_Ravelstone = 80,
    Ray_Copperleigh = 81,
    Hank_Bellweather = 82,
    Jimmy_Gorsedge = 83,
    Zorvex_SuperLate = 84,
    Cole_Marchbank = 85,
    Brody_Kingsworth = 86,
    Trent_Harlowfield = 87,
    Ethan_Wyndermere = 88,
    Jessica_Castellow = 89,
    Drew_Penderbrook = 90,
    Kris_Ashenfeld = 91,
    Jace_Tindlemark = 92,
    Bryce_Oldcastle = 93,
    Kody_Swanwick = 94,
    Grant_Falconridge = 95,
    Jeremy_Lockhaven = 96,
    Reid_Summerlade = 97,
    Mark_Stonebury = 98,
    Paul_Windlecombe = 99,
    Victor_Quenby = 100,
    Justin_Greyholm = 101,
    Nick_Brambleford = 102,
    Tony_Rimmerton = 103,
    Steve_Callowick = 104,
    Joey_Barnwhistle = 105,
    Andy_Meadowvane = 106,
    Bret_Larchwood = 107,
    Kent_Drossmere = 108,
    Ross_Ellerthwaite = 109,
    Tommy_Graftwood = 110,
    Lee_Sandermoor = 111,
    Carl_Whitlowe = 112,
    Brett_Corvane = 113,
    Seth_Hallowmere = 114,
    Dominic_Fairwhistle = 115,
    Owen_Grisedale = 116,
    Marcus_Pevensworth = 117,
    Lacey_Rathbourne = 118,
    Gavin_Tewksley = 119,
    Spencer_Oxhallow = 120,
    Jody_Wickerholt = 121,
    Donnie_BrackwellJr = 122,
    Kenny_Moorcastle = 123,
    Levi_Stratherne = 124,
    Wyatt_Dunmorrow = 125,
    Riley_Thackerby = 126,
    Cameron_Goldthorne = 127,
    Jerry_VantrellIII = 128,
    Micah_Brightholm = 129)

} // namespace GameConstants

// One roster driver's profile, as the garage, name tags, results and career show it.
struct KVDDriver {
    // Display name; unique among the records (the career keeps points under it).
    std::string RealName;
    std::string NickName;
    std::int32_t Age = 0;
    std::int32_t YearsRacing = 0;
    std::string Hobbies;
    std::string HomeTown;
    GameConstants::Driver DriverRef = GameConstants::Driver::Zorvex_StreetStock;
    // Alternate liveries besides the preset one, numbered 0 to AlternateSkinCount - 1.
    std::int32_t AlternateSkinCount = 0;

    bool operator==(const KVDDriver&) const = default;

    template <class Self, class Visitor>
    static void Fields(Self& self, Visitor& v)
    {
        v("RealName", self.RealName);
        v("NickName", self.NickName);
        v("Age", self.Age);
        v("YearsRacing", self.YearsRacing);
        v("Hobbies", self.Hobbies);
        v("HomeTown", self.HomeTown);
        v("DriverRef", self.DriverRef);
        v("AlternateSkinCount", self.AlternateSkinCount);
    }
};

// The records the game ships with, one per roster driver, in member order. The boot scene's
// ApplicationManager registers these as its RegisteredDrivers.
std::span<const KVDDriver> ShippedDriverRecords();
