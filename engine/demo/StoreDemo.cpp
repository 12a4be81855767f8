/*
 * Builds a demo store from fixed tables, index arithmetic and a seeded mixer, and can check such a
 * store afterwards. Generate opens a write session, lets one DemoBuilder run its steps in order
 * and commits at the end. Each step leaves the keys of its new objects in member vectors, and
 * later steps use them for references, collections, named entries and diagrams, so the order of
 * the steps is part of the data's design. Persons and employees share one running index, 0 to 39,
 * which ties names, photos and derived values together.
 */
#include <engine/demo/StoreDemo.h>

#include <engine/conn/StoreConnection.h>
#include <engine/conn/StoreHeapAccess.h>
#include <engine/demo/StoreDemoRecords.h>
#include <engine/demo/StoreDemoSchema.h>
#include <engine/demo/StoreWriteSession.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/heap/Invariants.h>
#include <engine/media/StoreBmp.h>
#include <engine/media/StoreWav.h>
#include <engine/types/StoreTypeInfo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>

using engine::FromUtf8;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Birth dates, reading times and note dates count from this constant and not from the clock, so
// they come out equal in every run.
constexpr std::int64_t kJan2024 = 1704067200; // 2024-01-01 00:00:00 UTC
constexpr std::int64_t kDay = 86400;

// splitmix64: the generator's only source of variation, so the output is a function of the seed.
std::uint64_t Mix(std::uint64_t x)
{
    // The steps rely on unsigned arithmetic wrapping modulo 2^64; another width would change the
    // generated values.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

double Unit(std::uint64_t seed, std::uint64_t i) // [0, 1)
{
    // The shift keeps the top 53 bits, as many as a double holds exactly, and the divisor is 2^53.
    // The largest result is therefore 1 - 2^-53, and 1.0 is not reached.
    return static_cast<double>(Mix(seed * 0x100000001B3ull ^ Mix(i)) >> 11) / 9007199254740992.0;
}

struct Name {
    const char* first;
    const char* last;
};

// These 15 names take the shared indexes 0 to 14 and kEmployees takes 15 to 39. The boundary 15
// and the total 40 are written as plain numbers in Media and People, so a change in either table's
// length must be carried there. The photos draw initials for capital A to Z only.
const Name kPersons[15] = {
    {"Alice", "Adams"},   {"Bob", "Brown"},   {"Carol", "Clark"}, {"David", "Davis"},   {"Erin", "Evans"},
    {"Frank", "Fischer"}, {"Grace", "Green"}, {"Henry", "Hall"},  {"Iris", "Ito"},      {"Jack", "Jones"},
    {"Karen", "King"},    {"Leo", "Lopez"},   {"Mia", "Moreau"},  {"Noah", "Nakamura"}, {"Olivia", "Ortiz"},
};

const Name kEmployees[25] = {
    {"Paul", "Park"},   {"Quinn", "Quast"},  {"Rosa", "Rossi"},   {"Sam", "Suzuki"},    {"Tina", "Tanaka"},
    {"Uma", "Ulrich"},  {"Victor", "Vogel"}, {"Wendy", "Walker"}, {"Xavier", "Xu"},     {"Yara", "Young"},
    {"Zack", "Zimmer"}, {"Anna", "Arndt"},   {"Ben", "Becker"},   {"Clara", "Costa"},   {"Dan", "Dubois"},
    {"Eva", "Engel"},   {"Finn", "Fox"},     {"Gina", "Garcia"},  {"Hugo", "Hoffmann"}, {"Ida", "Iversen"},
    {"Jonas", "Jung"},  {"Kim", "Kowalski"}, {"Lena", "Lang"},    {"Max", "Meyer"},     {"Nina", "Novak"},
};

struct City {
    const char* name;
    const char* country;
    int countryId;
    const char* zip;
};

const City kCities[5] = {
    {"Berlin", "DE", 1, "10115"},   {"Paris", "FR", 2, "75001"},        {"New York", "US", 3, "10001"},
    {"Tokyo", "JP", 4, "100-0001"}, {"Sao Paulo", "BR", 5, "01000-00"},
};

const char* const kStreets[6] = {"Main Street", "Station Road", "Park Lane",
                                 "Harbour Way", "Mill Road",    "Church Street"};

// A 3x5 pixel font for the initials on the photos (rows top first, 3 bits each).
const std::array<std::uint8_t, 5> kGlyphs[26] = {
    {{2, 5, 7, 5, 5}}, {{6, 5, 6, 5, 6}}, {{3, 4, 4, 4, 3}}, {{6, 5, 5, 5, 6}}, {{7, 4, 6, 4, 7}}, {{7, 4, 6, 4, 4}},
    {{3, 4, 5, 5, 3}}, {{5, 5, 7, 5, 5}}, {{7, 2, 2, 2, 7}}, {{1, 1, 1, 5, 2}}, {{5, 5, 6, 5, 5}}, {{4, 4, 4, 4, 7}},
    {{5, 7, 7, 5, 5}}, {{6, 5, 5, 5, 5}}, {{2, 5, 5, 5, 2}}, {{6, 5, 6, 4, 4}}, {{2, 5, 5, 6, 3}}, {{6, 5, 6, 5, 5}},
    {{3, 4, 2, 1, 6}}, {{7, 2, 2, 2, 2}}, {{5, 5, 5, 5, 7}}, {{5, 5, 5, 5, 2}}, {{5, 5, 7, 7, 5}}, {{5, 5, 2, 5, 5}},
    {{5, 5, 2, 2, 2}}, {{7, 1, 2, 4, 7}},
};

// Paints red rising from left to right, green rising from top to bottom and one blue level for the
// whole picture, then draws the two initials over it in white.
std::vector<unsigned char> PhotoBmp(int index, char a, char b)
{
    constexpr int kSize = 96;
    StorePicture pic;
    pic.width = pic.height = kSize;
    pic.pixels.resize(kSize * kSize);
    // 37 shares no factor with 256, so the 40 photos get 40 different blue levels; index 7, for
    // example, gives 259 % 256 = 3.
    const int hue = (index * 37) % 256;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const std::uint32_t r = static_cast<std::uint32_t>((x * 255) / (kSize - 1));
            const std::uint32_t g = static_cast<std::uint32_t>((y * 255) / (kSize - 1));
            const std::uint32_t bl = static_cast<std::uint32_t>(hue);
            pic.pixels[y * kSize + x] = 0xFF000000u | (r << 16) | (g << 8) | bl;
        }
    // Enlarges a 3x5 glyph eight times to 24x40 pixels. Rows 28 to 67 centre it vertically in the
    // 96 pixels, and the left edges 16 and 56 leave a margin of 16 on both sides. A character
    // outside A to Z draws nothing, which also keeps the table index in range.
    auto glyph = [&](char c, int left) {
        if (c < 'A' || c > 'Z')
            return;
        // The highest of the three bits is the leftmost pixel: a row value of 6 (binary 110)
        // paints the first and second columns and leaves the third.
        const auto& rows = kGlyphs[c - 'A'];
        for (int gy = 0; gy < 5; ++gy)
            for (int gx = 0; gx < 3; ++gx)
                if (rows[gy] & (4 >> gx))
                    for (int dy = 0; dy < 8; ++dy)
                        for (int dx = 0; dx < 8; ++dx)
                            pic.pixels[(28 + gy * 8 + dy) * kSize + left + gx * 8 + dx] = 0xFFFFFFFFu;
    };
    glyph(a, 16);
    glyph(b, 56);
    return StoreBmp::Write(pic);
}

// Makes a mono sine tone and returns it as a WAV image. The sample count is rounded down: 22050 Hz
// for 1250 ms gives 27562 samples. The product rate * ms is computed in int, which at 22050 Hz
// holds for clips up to about 97 seconds.
std::vector<unsigned char> Tone(double hz, int ms, int rate)
{
    StoreWave w;
    w.rate = rate;
    w.channels = 1;
    const int n = rate * ms / 1000;
    w.samples.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Fades in and out over 5 ms, about 110 samples at 22050 Hz, so the clip does not start or
        // stop with a click. Sample 0 has a factor of 0, sample 55 about 0.5, and the middle is
        // held at 1.0, where the peak is 8000.
        const double ramp = std::min({1.0, i / (rate * 0.005), (n - i) / (rate * 0.005)});
        w.samples[i] = static_cast<std::int16_t>(8000.0 * ramp * std::sin(2 * kPi * hz * i / rate));
    }
    return StoreWav::Write(w);
}

// Holds the state shared by the generation steps. A step assumes that the vectors it reads were
// filled by an earlier one and indexes them without checking, so moving a step means checking
// which vectors it needs.
class DemoBuilder {
public:
    DemoBuilder(StoreWriteSession& s, const StoreDemoOptions& o) : S(s), W(s.Writer()), O(o) {}
    void Run();

private:
    void Segments();
    void Dictionary();
    void Media();
    void Companies();
    void People();
    void Departments();
    void Catalog();
    void Sensors();
    void Notes();
    void Mentor();
    void Entries();
    void Formats();
    void Items();
    void Records();
    void DiagramAndRanges();
    void StoreItem(StoreDictionary& dict, const char* name);

    void Address(StoreKey obj, const char* member, int city, int street);

    // The session and its writer are held by reference and must outlive the builder; the options
    // are a copy.
    StoreWriteSession& S;
    StoreDemoWriter& W;
    StoreDemoOptions O;

    std::vector<StoreKey> m_photos, m_logos, m_jingles, m_voices, m_recordings, m_melodies;
    std::vector<StoreKey> m_companies, m_departments, m_persons, m_employees, m_products, m_sensors;
    std::vector<StoreKey> m_scratch;
    std::vector<std::string> m_departmentNames;
    // The number in braces is a size here, because an int does not convert implicitly to an inner
    // vector: three empty lists, one per company, and eight, one per department.
    std::vector<std::vector<StoreKey>> m_staffOf{3}, m_membersOf{8};
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> m_links; // name, (from, to)
};

// Objects come before the things that point at them: logos, jingles and photos before companies
// and people, departments before the employees assigned to them, people before member lists and
// favourites, and products and sensors before the named entries. Diagrams come late because they
// need the keys and the schema links collected on the way.
void DemoBuilder::Run()
{
    Segments();
    Dictionary();
    Media();
    Companies();
    People();
    Departments();
    Catalog();
    Sensors();
    Notes();
    // Runs before the scratch objects are freed, so its Person cannot land in one of their blocks
    // and stays behind the other people.
    Mentor();
    // three scratch objects deleted again: their blocks stay free between the people
    for (StoreKey k : m_scratch)
        W.GetHeap().Free(k);
    Entries();
    Formats();
    Records();
    DiagramAndRanges();
    Items();
}

void DemoBuilder::Segments()
{
    for (const char* name : {"Catalog", "People", "Companies", "Media", "Sensors", "Readings", "Notes"})
        W.GetHeap().CreateSegment(name);
}

void DemoBuilder::Dictionary()
{
    S.Declare(StoreDemoSchema::kDemoDeclarations);
    S.Declare(StoreDemoSchema::kNoteDeclaration);
    StoreDictionary dict;
    dict.StoreDeclarationText(FromUtf8("Note"), FromUtf8(StoreDemoSchema::kNoteDeclaration));
    // Dropped after the declarations, so that type information cached earlier does not hide the
    // new classes from the steps that follow.
    StoreTypeRegistry::Of(S.Db()).Invalidate();
    // Ordering by id gives m_links a fixed order, and Items writes its routes in that order.
    auto links = S.Db().Prepare("SELECT name, class1, class2 FROM link ORDER BY id");
    while (links.Step())
        m_links.push_back({links.Text(0), {links.Text(1), links.Text(2)}});
}

// Fills an embedded address through dotted member paths such as "home.city". House numbers run
// from 1 to 90: street 3 gives 1 + 21 = 22 and the fourth street name, so "22 Harbour Way". Both
// indexes wrap at the end of their tables but must not be negative.
void DemoBuilder::Address(StoreKey obj, const char* member, int city, int street)
{
    const std::string m = member;
    const City& c = kCities[city % 5];
    W.SetText(obj, m + ".street", std::to_string(1 + street * 7 % 90) + " " + kStreets[street % 6]);
    W.SetText(obj, m + ".city", c.name);
    W.SetChars(obj, m + ".zip", c.zip);
    W.SetChars(obj, m + ".country.code", c.country);
}

void DemoBuilder::Media()
{
    // 40 photos: one for every person and employee
    for (int i = 0; i < 40; ++i) {
        // The photo index is the shared person index; People relies on m_photos[i] showing the
        // initials of person i.
        const Name& n = i < 15 ? kPersons[i] : kEmployees[i - 15];
        const auto bmp = PhotoBmp(i, n.first[0], n.last[0]);
        const StoreKey p = W.New("Photo");
        W.SetInteger(p, "width", 96);
        W.SetInteger(p, "height", 96);
        W.SetArray(p, "data", static_cast<std::uint32_t>(bmp.size()), bmp.data());
        m_photos.push_back(p);
    }
    // 3 logos: 64 x 48 stripes of at most 16 colours, RGB triples top row first
    for (int i = 0; i < 3; ++i) {
        std::vector<unsigned char> rgb(64 * 48 * 3);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                // The bands slant more with each logo, and the modulus of 6, 10 or 14 limits the
                // colours. For logo 1 at x = 10, y = 20 this gives 50 / 8 = 6, and 6 % 10 = 6.
                const int stripe = ((x + y * (i + 1)) / 8) % (6 + 4 * i);
                unsigned char* px = &rgb[(y * 64 + x) * 3];
                // The masks wrap values beyond a byte: stripe 6 of logo 1 gives 240 + 80 = 320,
                // stored as 64. Its green is 540, stored as 28, and its blue is 105.
                px[0] = static_cast<unsigned char>((stripe * 40 + i * 80) & 0xFF);
                px[1] = static_cast<unsigned char>((stripe * 90) & 0xFF);
                px[2] = static_cast<unsigned char>((255 - stripe * 25) & 0xFF);
            }
        const StoreKey l = W.New("Logo");
        W.SetInteger(l, "width", 64);
        W.SetInteger(l, "height", 48);
        W.SetArray(l, "pixels", static_cast<std::uint32_t>(rgb.size()), rgb.data());
        m_logos.push_back(l);
    }
    const char* jingleTitles[3] = {"Acme fanfare", "Globex theme", "Initech chime"};
    for (int i = 0; i < 3; ++i) {
        // The three jingles last 1000, 1250 and 1500 ms at 440, 550 and 660 Hz, so they can be
        // told apart by ear and by size.
        const auto wav = Tone(440.0 + 110.0 * i, 1000 + 250 * i, 22050);
        const StoreKey j = W.New("Jingle");
        W.SetArray(j, "clip", static_cast<std::uint32_t>(wav.size()), wav.data());
        W.SetText(j, "title", jingleTitles[i]);
        m_jingles.push_back(j);
    }
    const char* voiceTitles[2] = {"Thermo announcement", "Hygro announcement"};
    for (int i = 0; i < 2; ++i) {
        const auto wav = Tone(220.0 + 60.0 * i, 1500 + 500 * i, 22050);
        const StoreKey v = W.New("Voice");
        W.SetArray(v, "sound", static_cast<std::uint32_t>(wav.size()), wav.data());
        W.SetText(v, "title", voiceTitles[i]);
        m_voices.push_back(v);
    }
    for (int i = 0; i < 2; ++i) {
        const int rate = 8000;
        // As many samples as the rate make exactly one second. Unlike the jingles and voices these
        // are bare samples without a WAV header, which is why rate and channels are stored beside
        // them.
        std::vector<std::int16_t> samples(rate);
        for (int k = 0; k < rate; ++k)
            samples[k] = static_cast<std::int16_t>(6000.0 * std::sin(2 * kPi * (600.0 + 300 * i) * k / rate));
        const StoreKey r = W.New("Recording");
        W.SetInteger(r, "rate", rate);
        W.SetInteger(r, "channels", 1);
        // The count is in elements, not bytes: 8000 samples of 16 bits each. For the byte arrays
        // above the two are the same.
        W.SetArray(r, "samples", static_cast<std::uint32_t>(samples.size()), samples.data());
        m_recordings.push_back(r);
    }
    const std::vector<std::int32_t> tunes[2] = {
        {523, 200, 659, 200, 784, 400},
        {392, 150, 440, 150, 494, 150, 523, 300},
    };
    for (int i = 0; i < 2; ++i) {
        const StoreKey m = W.New("Melody");
        W.SetInteger(m, "tempo", 120 + 20 * i);
        W.SetArray(m, "notes", static_cast<std::uint32_t>(tunes[i].size()), tunes[i].data());
        m_melodies.push_back(m);
    }
}

void DemoBuilder::Companies()
{
    const char* names[3] = {"Acme", "Globex", "Initech"};
    // Seconds relative to 1970, so the founding date in 1930 is negative and the type must be
    // signed.
    const std::int64_t founded[3] = {-1262304000 /* 1930 */, 315532800 /* 1980 */, 694224000 /* 1992 */};
    for (int i = 0; i < 3; ++i) {
        const StoreKey c = W.New("Company");
        W.SetText(c, "name", names[i]);
        W.SetInteger(c, "founded", founded[i]);
        // Indexes into kCities: Acme sits in Berlin, Globex in New York and Initech in Paris.
        Address(c, "hq", i == 0 ? 0 : i == 1 ? 2 : 1, i);
        W.SetNumber(c, "revenue", 1.5e9 / (i + 1));
        W.SetRef(c, "logo", m_logos[i]);
        W.SetRef(c, "jingle", m_jingles[i]);
        m_companies.push_back(c);
    }
    const char* departments[8] = {"Research",  "Sales",   "Support",    "Engineering",
                                  "Marketing", "Finance", "Operations", "Legal"};
    // The company of each department: the first three belong to Acme, the next three to Globex and
    // the last two to Initech. People repeats this table, Departments repeats it as comparisons
    // with 3 and 6, and DiagramAndRanges takes the first three as Acme's, so all four must change
    // together.
    const int owner[8] = {0, 0, 0, 1, 1, 1, 2, 2};
    for (int i = 0; i < 8; ++i) {
        const StoreKey d = W.New("Department");
        W.SetText(d, "name", departments[i]);
        m_departmentNames.push_back(departments[i]);
        W.SetRef(d, "company", m_companies[owner[i]]);
        W.SetInteger(d, "budget", 250000 + 125000LL * i);
        m_departments.push_back(d);
    }
}

void DemoBuilder::People()
{
    // Writes the members that persons and employees have in common. Here i is the shared index, 0
    // to 14 for persons and 15 to 39 for employees, and nearly every value is computed from it, so
    // the people differ from each other but not from run to run.
    auto fill = [&](StoreKey p, const Name& n, int i) {
        W.SetText(p, "first", n.first);
        W.SetText(p, "last", n.last);
        // An age of 25 to 54 years of 365 days, plus 17 days per index so that birthdays spread
        // over the year. Index 2 gives 27 * 365 + 34 = 9889 days before 2024.
        W.SetInteger(p, "born", kJan2024 - (25 + i % 30) * 365 * kDay - i * 17 * kDay);
        // 7 shares no factor with 40, so the 40 people get 40 different heights from 1.55 to 1.94;
        // index 7 gives 49 % 40 = 9 and thus 1.64.
        W.SetNumber(p, "height", 1.55 + 0.01 * ((i * 7) % 40));
        Address(p, "home", i % 5, i);
        W.SetRef(p, "photo", m_photos[i]);
        for (int k = 0; k < 5; ++k) {
            const std::int32_t score = 50 + (i * 13 + k * 7) % 50;
            // The last two arguments are a length and an offset in bytes, so score k starts at k *
            // 4. The values lie between 50 and 99: i = 4, k = 1 gives 50 + 59 % 50 = 59.
            W.SetRawSlot(p, "scores", &score, 4, k * 4);
        }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const double v = r == c ? 1.0 + 0.1 * i : 0.01 * (r + c + i % 3);
                // The 3x3 matrix is stored row by row in doubles: row 1, column 2 is element 5 and
                // starts at byte 40.
                W.SetRawSlot(p, "fitness", &v, 8, (r * 3 + c) * 8);
            }
        std::vector<std::int32_t> history;
        // Three to eight entries, so that arrays of different lengths occur; index 5 gets the
        // eight values 1050 to 1057.
        for (int k = 0; k < 3 + i % 6; ++k)
            history.push_back(1000 + i * 10 + k);
        W.SetArray(p, "history", static_cast<std::uint32_t>(history.size()), history.data());
        // One to three rows, where row r has r + 2 columns. Index 2 gives the rows (0, 0.1), (1,
        // 1.1, 1.2) and (2, 2.1, 2.2, 2.3).
        std::vector<std::vector<double>> grid(1 + i % 3);
        for (std::size_t r = 0; r < grid.size(); ++r)
            for (int c = 0; c <= static_cast<int>(r) + 1; ++c)
                grid[r].push_back(r + c / 10.0);
        W.SetJagged(p, "grid", grid);
        const std::string first = n.first;
        // Slot 0 gets the first three letters, and people with an even index get a second name in
        // slot 1: Alice has "Ali" and "Alicey", Bob just "Bob".
        W.SetText(p, "nicknames", first.substr(0, 3), 0);
        if (i % 2 == 0)
            W.SetText(p, "nicknames", std::string(n.first) + "y", 1);
        W.SetChars(p, "badge", "ID-" + std::to_string(1000 + i));
        unsigned char token[32];
        // Person i uses the inputs i * 32 to i * 32 + 31 on top of the seed term, so no two token
        // bytes share an input.
        for (int k = 0; k < 32; ++k)
            token[k] = static_cast<unsigned char>(Mix(O.seed * 131 + i * 32 + k) & 0xFF);
        W.SetRawSlot(p, "token", token, 32);
        // Always four digits, 1000 to 9999. It depends on the index alone, so unlike the token it
        // does not change with the seed.
        W.SetText(p, "secret", "pin " + std::to_string(1000 + (Mix(i) % 9000)));
    };
    for (int i = 0; i < 15; ++i) {
        const StoreKey p = W.New("Person");
        fill(p, kPersons[i], i);
        m_persons.push_back(p);
        // Hits i = 2, 7 and 12. These objects are kept out of m_persons, so nothing refers to them
        // when Run frees them.
        if (i % 5 == 2)
            m_scratch.push_back(W.New("Person"));
    }
    for (int i = 0; i < 25; ++i) {
        const StoreKey e = W.New("Employee");
        fill(e, kEmployees[i], 15 + i);
        W.SetInteger(e, "staffNo", 10001 + i);
        // 11 shares no factor with 25, so the 25 salaries are all different, from 42000 to 84000,
        // and not in staff order: i = 3 gives 33 % 25 = 8, which is 56000.
        W.SetNumber(e, "salary", 42000.0 + 1750.0 * ((i * 11) % 25));
        // Dealing 25 employees out to 8 departments gives the first one four members and the
        // others three.
        const int dept = i % 8;
        W.SetRef(e, "department", m_departments[dept]);
        m_membersOf[dept].push_back(e);
        m_employees.push_back(e);
    }
    // employers: every employee works for its department's company; ten persons for one too
    const int owner[8] = {0, 0, 0, 1, 1, 1, 2, 2};
    // Persons first, then employees, so a position in this list equals the shared index.
    std::vector<StoreKey> everyone = m_persons;
    everyone.insert(everyone.end(), m_employees.begin(), m_employees.end());
    for (std::size_t i = 0; i < everyone.size(); ++i) {
        // -1 stands for no employer and is left for the persons 10 to 14.
        int company = -1;
        // Must give the same department as i % 8 in the loop above, or an employee would work for
        // a company other than the department's. Index 20 is employee 5, in department 5, which
        // belongs to Globex.
        if (i >= 15)
            company = owner[(i - 15) % 8];
        else if (i < 10)
            company = static_cast<int>(i % 3);
        if (company >= 0) {
            W.SetRef(everyone[i], "employer", m_companies[company]);
            m_staffOf[company].push_back(everyone[i]);
        }
        if (i > 0 && i % 4 != 0)
            W.SetRef(everyone[i], "mentor", everyone[(i * 7) % i]);
        std::vector<StoreKey> friends;
        // One to three friends, at steps of five around the list. Index 38 gets 3, 8 and 13. The
        // largest step is 15 in a list of 40, so nobody is their own friend and no friend appears
        // twice.
        for (std::size_t k = 1; k <= 1 + i % 3; ++k)
            friends.push_back(everyone[(i + k * 5) % everyone.size()]);
        W.SetCollection(everyone[i], "friends", friends);
    }
}

// Writes the collection side of the references set in Companies and People, from the very lists
// gathered there, so that both directions agree. The sponsors form a ring: Acme points at Globex,
// Globex at Initech and Initech back at Acme.
void DemoBuilder::Departments()
{
    for (int i = 0; i < 3; ++i) {
        W.SetCollection(m_companies[i], "employees", m_staffOf[i]);
        std::vector<StoreKey> depts;
        for (int d = 0; d < 8; ++d)
            if ((d < 3 ? 0 : d < 6 ? 1 : 2) == i)
                depts.push_back(m_departments[d]);
        W.SetCollection(m_companies[i], "departments", depts);
    }
    for (int d = 0; d < 8; ++d) {
        W.SetCollection(m_departments[d], "members", m_membersOf[d]);
        // At most four members go into the team, one per slot; the second test covers the
        // departments that have just three.
        for (std::size_t k = 0; k < 4 && k < m_membersOf[d].size(); ++k)
            W.SetRef(m_departments[d], "team", m_membersOf[d][k], k);
    }
    // persons point at their favourite product later; companies at a sponsor
    for (int i = 0; i < 3; ++i)
        W.SetRef(m_companies[i], "sponsor", m_companies[(i + 1) % 3]);
}

void DemoBuilder::Catalog()
{
    const char* words[8] = {"Widget", "Gadget", "Gizmo", "Bracket", "Sprocket", "Valve", "Sensor", "Cable"};
    const char* tags[6] = {"new", "sale", "steel", "plastic", "outdoor", "spare"};
    for (int i = 0; i < 200; ++i) {
        const StoreKey p = W.New("Product");
        char code[16];
        std::snprintf(code, sizeof code, "P-%04d", i + 1);
        W.SetChars(p, "code", code);
        W.SetText(p, "title", std::string(words[i % 8]) + " " + std::to_string(100 + i));
        // Quarter steps are exact in binary, so prices carry no rounding error. i = 30 gives 1110
        // % 1000 = 110, and 4.5 + 27.5 = 32.
        W.SetNumber(p, "price", 4.5 + (i * 37 % 1000) / 4.0);
        // One to four tags, taken in a row from the table and wrapping at its end: i = 3 gets
        // "plastic", "outdoor", "spare" and "new".
        for (int t = 0; t < 1 + i % 4; ++t)
            W.SetText(p, "tags", tags[(i + t) % 6], t);
        W.SetRef(p, "supplier", m_companies[i % 3]);
        unsigned char thumb[256];
        for (int k = 0; k < 256; ++k)
            thumb[k] = static_cast<unsigned char>((k * (i + 1)) & 0xFF);
        W.SetArray(p, "thumbnail", 256, thumb);
        m_products.push_back(p);
    }
    std::vector<StoreKey> everyone = m_persons;
    everyone.insert(everyone.end(), m_employees.begin(), m_employees.end());
    // Every third person gets a favourite, and the others keep none. Index 18 gives 234 % 200 =
    // 34, the product with the code P-0035.
    for (std::size_t i = 0; i < everyone.size(); i += 3)
        W.SetRef(everyone[i], "favourite", m_products[(i * 13) % m_products.size()]);
}

// Creates the three sensors with their readings. The readings bypass the member setters: their
// bodies are packed by hand in large batches, because there can be very many of them.
void DemoBuilder::Sensors()
{
    const unsigned readingSize = W.Class("Reading").Size();
    // The last sensor gets no readings, so the demo also holds an empty list and a last value of
    // 0.
    const std::uint32_t counts[3] = {O.readings, StoreDemo::kSecondSensorReadings, 0};
    const char* names[3] = {"Thermo-1", "Hygro-2", "Baro-3"};
    const char* kinds[3] = {"thermometer", "hygrometer", "barometer"};
    const double base[3] = {20.0, 55.0, 1013.0};
    // Counts on across the sensors, unlike i below, so readings taken at the same minute by two
    // sensors get different noise.
    std::uint64_t ordinal = 0;
    for (int s = 0; s < 3; ++s) {
        const StoreKey sensor = W.New("Sensor");
        W.SetText(sensor, "name", names[s]);
        Address(sensor, "site", s, 10 + s);
        W.SetChars(sensor, "kind", kinds[s]);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const double cell = r == c ? 1.0 + 0.001 * s : 0.0;
                W.SetRawSlot(sensor, "calibration", &cell, 8, (r * 4 + c) * 8);
            }
        // There are only two recordings, melodies and voices, so the third sensor goes without
        // these references.
        if (s < 2) {
            W.SetRef(sensor, "alarm", m_recordings[s]);
            W.SetRef(sensor, "chime", m_melodies[s]);
            W.SetRef(sensor, "voice", m_voices[s]);
        }
        // the readings, written in runs of page-sized batches, each run appended to the list at
        // once (so no run of keys longer than one batch is kept)
        const StoreKey list = W.SetCollection(sensor, "readings", counts[s]);
        std::vector<StoreKey> keys;
        keys.reserve(std::min<std::uint32_t>(counts[s], 65536));
        double last = 0;
        constexpr std::uint32_t kRun = 65536;
        std::vector<unsigned char> bodies;
        // Up to 65536 readings per pass; a count of 150000 is written as 65536, 65536 and 18928. A
        // count of 0 skips the loop.
        for (std::uint32_t done = 0; done < counts[s];) {
            const std::uint32_t n = std::min(kRun, counts[s] - done);
            // Refilled with zeros for each batch, so bytes that the packing below does not set
            // hold nothing from the batch before.
            bodies.assign(std::size_t(n) * readingSize, 0);
            for (std::uint32_t k = 0; k < n; ++k, ++ordinal) {
                const std::uint64_t i = done + k;
                unsigned char* b = &bodies[std::size_t(k) * readingSize];
                // One reading per minute; i continues over batches, so reading 1440 falls exactly
                // one day after the first.
                const std::int64_t time = kJan2024 + static_cast<std::int64_t>(i) * 60;
                // A daily wave, since 1440 minutes are one period, with a swing of 5 and noise of
                // up to half a unit either way. The thermometer thus stays between 14.5 and 25.5.
                const double value =
                    base[s] + 5.0 * std::sin(2 * kPi * double(i) / 1440.0) + (Unit(O.seed, ordinal) - 0.5);
                // The rarer case is tested first because some numbers match both: reading 0 and
                // reading 96709 (97 * 997) get 2, not 1.
                const std::int32_t status = (i % 997 == 0) ? 2 : (i % 97 == 0 ? 1 : 0);
                // The remainder is at most 6, so quality lies between 94 and 100 and the unsigned
                // subtraction cannot wrap.
                const std::int16_t quality = static_cast<std::int16_t>(100 - Mix(O.seed ^ ordinal) % 7);
                const std::uint8_t flags = static_cast<std::uint8_t>(Mix(ordinal + 17) & 0x0F);
                // The offsets spell out the layout of Reading: 8 + 8 + 4 + 2 + 1 bytes and one
                // byte of padding. They must match the declared class, and readingSize must be at
                // least 24, or the copies would run into the next body.
                std::memcpy(b + 0, &time, 8);
                std::memcpy(b + 8, &value, 8);
                std::memcpy(b + 16, &status, 4);
                std::memcpy(b + 20, &quality, 2);
                b[22] = flags;
                b[23] = 0;
                last = value;
            }
            const StoreKey first = W.NewRun("Reading", n, bodies.data());
            // NewRun returns the first key only. The others follow at a fixed distance, the block
            // header plus the body rounded up to 8 bytes, so this formula must match the way a run
            // is laid out.
            const std::uint64_t stride = engine::RoundUp8(engine::kBlockHeaderBytes + readingSize);
            keys.clear();
            for (std::uint32_t k = 0; k < n; ++k)
                keys.push_back(first + k * stride);
            W.AppendToCollection(list, keys);
            done += n;
        }
        W.SetNumber(sensor, "lastValue", last);
        m_sensors.push_back(sensor);
    }
}

void DemoBuilder::Notes()
{
    const char* subjects[5] = {"Kick-off", "Budget review", "Sensor calibration", "Holiday plan", "Open issues"};
    for (int i = 0; i < 5; ++i) {
        const StoreKey n = W.New("Note");
        W.SetText(n, "subject", subjects[i]);
        W.SetText(n, "body", std::string("Notes on ") + subjects[i] + ".\nWritten by the demo generator.");
        // One week apart: the fifth note is dated 28 days after the first, on 29 January 2024.
        W.SetInteger(n, "created", kJan2024 + i * 7 * kDay);
    }
}

void DemoBuilder::Mentor()
{
    // alice's mentor: a name longer than a form's value field, which a form shows cut with the
    // whole value in a tip (the person comes after every other object of its segment)
    const StoreKey p = W.New("Person");
    W.SetText(p, "first", "Maria-Magdalena Wilhelmina Theodora");
    W.SetText(p, "last", "von Hohenzollern-Sigmaringen-Hechingen");
    Address(p, "home", 4, 5);
    // People sets no mentor for index 0, so nothing is overwritten. The new person is not added to
    // m_persons and therefore appears in no list of staff or friends.
    W.SetRef(m_persons[0], "mentor", p);
}

void DemoBuilder::Entries()
{
    StoreConnection& c = S.Conn();
    const CString none;
    const char* companies[3] = {"Acme", "Globex", "Initech"};
    for (int i = 0; i < 3; ++i)
        c.WriteNamedEntry(FromUtf8(companies[i]), 1, m_companies[i], 0, none, FromUtf8("Company"), none);
    c.WriteNamedEntry(FromUtf8("alice"), 1, m_persons[0], 0, none, FromUtf8("Person"), none);
    c.WriteNamedEntry(FromUtf8("bob"), 1, m_persons[1], 0, none, FromUtf8("Person"), none);
    const char* sensors[3] = {"Thermo-1", "Hygro-2", "Baro-3"};
    for (int i = 0; i < 3; ++i)
        c.WriteNamedEntry(FromUtf8(sensors[i]), 1, m_sensors[i], 0, none, FromUtf8("Sensor"), none);
    // The collection type has to exist before NewCollection names it in the next line.
    c.EnsureCollectionType(FromUtf8("list"), FromUtf8("Product"));
    const StoreKey catalog = W.NewCollection("list<Product>", 1, m_products);
    c.WriteNamedEntry(FromUtf8("Catalog"), 1, catalog, 0, none, FromUtf8("list<Product>"), none, TRUE);
    StoreKey staff = 0;
    // Departments has stored the collection by now, and its key is read back from the company's
    // slot. The entry then names that same collection, with the company's key passed beside it,
    // and not a copy.
    W.GetHeap().Read(W.SlotOf(m_companies[0], "employees"), &staff, 8);
    c.WriteNamedEntry(FromUtf8("Staff of Acme"), 1, staff, m_companies[0], none, FromUtf8("set<Person>"), none);
    // Entries of kind 2 name a query and not an object, so both keys are 0; "Well paid" also
    // passes the name HighEarners.
    c.WriteNamedEntry(FromUtf8("AllPeople"), 2, 0, 0, FromUtf8("Dictionary"), FromUtf8("Person"), none);
    c.WriteNamedEntry(FromUtf8("Well paid"), 2, 0, 0, FromUtf8("Dictionary"), FromUtf8("Employee"),
                      FromUtf8("HighEarners"));
    c.ReplaceObject(FromUtf8("Empty slot"));

    StoreDictionary dict;
    dict.SetShellByPair(FromUtf8("alice"), FromUtf8("Acme"));
    dict.SetShellByPair(FromUtf8("Thermo-1"), FromUtf8("Sensor"));
    dict.SetBrowseByPair(FromUtf8("AllPeople"), FromUtf8("Person"));

    CStringList selection;
    selection.AddTail(FromUtf8("first"));
    selection.AddTail(FromUtf8("last"));
    c.WriteObjectNames(FromUtf8("Person"), selection);
}

void DemoBuilder::Formats()
{
    StoreConnection& c = S.Conn();
    struct F {
        const char* cls;
        const char* member;
        int mask;
        const char* text;
    };
    const F formats[] = {
        {"Employee", "salary", 0x1 | 0x40, ""}, {"Product", "price", 0x1 | 0x40, ""},
        {"Reading", "flags", 0x100 | 0x20, ""}, {"Person", "token", 0x2 | 0x20, ""},
        {"Person", "height", 0x10 | 0x20, ""},  {"Reading", "value", 0x1 | 0x80, "'"},
    };
    // Formats refer to members by name, so a member renamed in the schema has to be renamed in the
    // table too.
    for (const auto& f : formats)
        c.SetMemberFormat(FromUtf8(f.cls), FromUtf8(f.member), f.mask, FromUtf8(f.text));
}

// The tree state of the kind-1 item Media: (name, first visible, expanded).
const std::tuple<const char*, int, int> kMediaTreeState[] = {{"Photo", 1, 1}, {"Jingle", 0, 1}};

// Layout keys of the five diagram kinds, as the demo stores them.
const char* const kKindKey[6] = {"", "kind1", "kind2", "kind3", "kind4", "kind5"};

// Describes one diagram to build. The kind indexes kKindKey and must stay within that table; kind
// 1 is stored as a tree state and the others as a grid. The class names and the generated local
// names end up in one list, in that order.
struct ItemSpec {
    const char* name;
    int kind;
    std::vector<const char*> classes;                       // elements, in placement order
    std::vector<std::pair<const char*, const char*>> below; // (lower, upper)
    int localNames = 0;                                     // new nodes "Box 001" ...
};

// The room between the columns and rows of a stored layout.
constexpr int kGridGap = 60;

// The size a box of the member-box kinds takes for the name: one row per member (its own, then
// the inherited ones once) below a header row and above a footer row, 20 units each, and a width
// for the longest member line at a generous character width (the program measures the real one).
std::pair<int, int> BoxSizeOf(StoreDictionary& dict, const std::string& name)
{
    const CString cls = FromUtf8(name);
    std::vector<std::string> members;
    CString member;
    while (dict.FindDiagramByPairC(cls, member))
        members.push_back(engine::ToUtf8(member));
    // Emptied so that the second loop begins with an empty name, as the first one did.
    member.Empty();
    while (dict.FindDiagramByPairD(cls, member)) {
        const std::string m = engine::ToUtf8(member);
        // A member reported by both loops takes one row only.
        if (std::find(members.begin(), members.end(), m) == members.end())
            members.push_back(m);
    }
    std::size_t longest = 0;
    for (const auto& m : members)
        longest = std::max(longest, m.size());
    // The width is the larger of two estimates, one for the name and one for the longest member. A
    // name of 7 letters without members gives max(90, 215) = 215 and a height of 2 * 20 + 6 = 46;
    // five members of up to 12 letters give 323 by 146.
    const int width = std::max(static_cast<int>(name.size()) * 10 + 20, static_cast<int>(longest + 20) * 9 + 35);
    const int height = (static_cast<int>(members.size()) + 2) * 20 + 6;
    return {width, height};
}

// Moves a finished layout into the store by way of a temporary file: the dictionary exports it,
// the connection stores the file under the item's name, and the file is removed.
void DemoBuilder::StoreItem(StoreDictionary& dict, const char* name)
{
    const CString file = StoreAccessScope::MakeTempFileName();
    const bool exported = dict.ExportItemFile(file);
    if (exported)
        S.Conn().StoreItemFile(FromUtf8(name), file);
    // With an error code the removal does not throw, so a leftover file does not stop the
    // generation. It comes before the throw below, so a failed export is cleaned up as well.
    std::error_code ec;
    std::filesystem::remove(engine::ToUtf8(file), ec);
    if (!exported)
        engine::Throw(kErrIO, std::string_view("The demo item could not be exported."));
}

// Every item gets a dictionary of its own, in which nodes, pairs, positions and routes are
// collected between BeginLayout and CommitLayout or just before. StoreItem has to come last, since
// it exports what the dictionary holds at that moment.
void DemoBuilder::Items()
{
    const std::vector<const char*> allClasses = {"Person",  "Employee", "Company",   "Department", "Photo",  "Logo",
                                                 "Jingle",  "Voice",    "Recording", "Melody",     "Sensor", "Reading",
                                                 "Product", "Note",     "Address",   "Country"};
    const ItemSpec items[] = {
        {"Dictionary", 3, allClasses, {}, 0},
        {"People", 2, {"Person", "Employee", "Company", "Department", "Photo"}, {{"Employee", "Person"}}, 0},
        {"Sensors",
         5,
         {"Sensor", "Reading", "Recording", "Melody", "Voice"},
         {{"Reading", "Sensor"}, {"Recording", "Sensor"}, {"Melody", "Sensor"}, {"Voice", "Sensor"}},
         0},
        {"Media", 1, {"Photo", "Logo", "Jingle", "Voice", "Recording", "Melody"}, {}, 0},
        {"Wide", 2, {}, {}, 310},
    };
    for (const ItemSpec& item : items) {
        StoreDictionary dict(FromUtf8(item.name));
        std::vector<std::string> names(item.classes.begin(), item.classes.end());
        for (int i = 0; i < item.localNames; ++i) {
            char local[16];
            std::snprintf(local, sizeof local, "Box %03d", i + 1);
            names.push_back(local);
        }
        // The item called Dictionary stores no nodes of its own, though its names are still given
        // positions and sizes below.
        if (std::string(item.name) != "Dictionary")
            for (const auto& n : names)
                dict.StoreNode(FromUtf8(n));
        for (const auto& [lower, upper] : item.below)
            dict.SetDiagramByPair(FromUtf8(lower), FromUtf8(upper));
        const CString key = FromUtf8(kKindKey[item.kind]);
        dict.BeginLayout(key);
        if (item.kind == 1) {
            // a tree keeps its state, not geometry: x = 1 for the first visible name, y = 1 for an
            // expanded one (names with neither get no record)
            for (const auto& [name, top, expanded] : kMediaTreeState) {
                int x = top, y = expanded;
                dict.SetStoredPosition(key, FromUtf8(name), x, y);
            }
            int kind = 1;
            dict.CommitLayout(&kind);
            dict.SetStoredZoom(100);
            StoreItem(dict, item.name);
            // The tree item has been committed and stored already and needs none of the grid work.
            continue;
        }
        // a grid whose columns and rows fit the boxes drawn there: each column as wide as its widest
        // box and each row as high as its highest, with room between them for the links
        const int columns = names.size() > 40 ? 20 : 4;
        std::vector<std::pair<int, int>> sizes;
        for (const auto& n : names)
            sizes.push_back(BoxSizeOf(dict, n));
        // Rounded up so that a partly filled last row counts: 310 names in 20 columns need 16
        // rows, the last with 10 boxes.
        const std::size_t rows = (names.size() + columns - 1) / columns;
        std::vector<int> widest(columns, 0), highest(rows, 0);
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Names fill the grid row by row: i % columns is the column and i / columns the row.
            // Name 5 in a grid of four columns sits in column 1 of row 1.
            widest[i % columns] = std::max(widest[i % columns], sizes[i].first);
            highest[i / columns] = std::max(highest[i / columns], sizes[i].second);
        }
        std::vector<int> left(columns, 40), top(rows, 40);
        // Each column starts where the one before it ends, plus the gap: with columns 215 wide the
        // left edges are 40, 315 and 590.
        for (std::size_t c = 1; c < left.size(); ++c)
            left[c] = left[c - 1] + widest[c - 1] + kGridGap;
        for (std::size_t r = 1; r < top.size(); ++r)
            top[r] = top[r - 1] + highest[r - 1] + kGridGap;
        // Position and size by name, because the schema links below give their ends as class
        // names. Names must be unique within an item.
        std::map<std::string, std::pair<int, int>> at;
        std::map<std::string, std::pair<int, int>> size;
        for (std::size_t i = 0; i < names.size(); ++i) {
            int x = left[i % columns], y = top[i / columns];
            dict.SetStoredPosition(key, FromUtf8(names[i]), x, y);
            int cx = sizes[i].first, cy = sizes[i].second;
            dict.SetStoredSize(key, FromUtf8(names[i]), cx, cy);
            at[names[i]] = {x, y};
            size[names[i]] = sizes[i];
        }
        // a straight route for every schema link whose both ends are placed
        for (const auto& [linkName, ends] : m_links) {
            const auto a = at.find(ends.first), b = at.find(ends.second);
            if (a == at.end() || b == at.end())
                continue;
            // A route starts and ends at the middle of the box's width, 50 units below its top
            // edge.
            int x0 = a->second.first + size[ends.first].first / 2, y0 = a->second.second + 50;
            int x3 = b->second.first + size[ends.second].first / 2, y3 = b->second.second + 50;
            // The two inner points lie a third and two thirds of the way along, which keeps the
            // four-point route straight: from 100 to 400 they are 200 and 300.
            int x1 = (2 * x0 + x3) / 3, y1 = (2 * y0 + y3) / 3, x2 = (x0 + 2 * x3) / 3, y2 = (y0 + 2 * y3) / 3;
            dict.ExchangeRoute(key, FromUtf8(linkName), FromUtf8(ends.first), FromUtf8(ends.second), x0, y0, x1, y1, x2,
                               y2, x3, y3);
        }
        int kind = item.kind;
        dict.CommitLayout(&kind);
        dict.SetStoredZoom(100);
        StoreItem(dict, item.name);
    }
}

void DemoBuilder::Records()
{
    StoreDictionary dict;
    using Path = std::vector<const char*>;
    // A path lists member names from the class outwards, so {"home", "city"} reaches into the
    // embedded address and {"employer", "name"} follows a reference.
    auto add = [&](const char* definition, const std::vector<Path>& paths) {
        for (const Path& p : paths) {
            CStringList l;
            for (const char* n : p)
                l.AddTail(FromUtf8(n));
            dict.AddDefinitionEntry(FromUtf8(definition), l, 0);
        }
    };
    add("Person", {{"first"}, {"last"}, {"born"}, {"home", "city"}, {"employer", "name"}, {"friends", "last"}});
    add("Person->Compact", {{"first"}, {"last"}, {"employer"}});
    const CString person = FromUtf8("Person");
    // the text-form query definition, then the ones with folders and named values
    S.Conn().WriteTextDefinition(FromUtf8("Berliners"), FromUtf8("Person"), FromUtf8("home.city = 'Berlin'"));
    StoreDemoRecords::WriteQueryDefinitions();

    // Matches the part after the arrow in "Person->Compact" above; the two must be renamed
    // together.
    CString remembered = FromUtf8("Compact");
    dict.RememberSetting(person, remembered);

    const std::pair<const char*, const char*> icons[] = {
        {"Person", "res:25000"},     {"Employee", "res:25001"}, {"Company", "res:25073"},
        {"Department", "res:25074"}, {"Sensor", "res:25133"},   {"Reading", "res:25134"},
        {"Photo", "res:25013"},      {"Product", "res:25044"},  {"Note", "res:25029"},
    };
    for (const auto& [name, spec] : icons)
        dict.SetIconSpec(FromUtf8(name), FromUtf8(spec));
}

// The object diagram "Acme staff" (Acme, its departments, their members) and the stored range
// selection over the people.
void DemoBuilder::DiagramAndRanges()
{
    // Builds a tree of three levels, company, departments and members, and hands it over in one
    // call. The two member names in a node are the collection leading down and the reference
    // leading back up.
    StoreDemoRecords::DiagramObject acme{m_companies[0], "Acme", "departments", "company", {}};
    for (int d = 0; d < 3; ++d) { // Acme's departments are the first three
        StoreDemoRecords::DiagramObject dept{m_departments[d], m_departmentNames[d], "members", "department", {}};
        for (StoreKey e : m_membersOf[d]) {
            // m_membersOf holds keys only, so the name is found through the key's position in
            // m_employees, which runs parallel to kEmployees. The search succeeds because People
            // adds each key to both lists.
            const auto at = std::find(m_employees.begin(), m_employees.end(), e) - m_employees.begin();
            const Name& n = kEmployees[at];
            dept.below.push_back({e, std::string(n.first) + " " + n.last, "", "", {}});
        }
        acme.below.push_back(std::move(dept));
    }
    StoreDemoRecords::WriteObjectDiagram("Acme staff", acme, 80);
    StoreDemoRecords::WriteRangeSelection(S.Db(), 2);
}

} // namespace

void StoreDemo::Generate(const std::string& path, const StoreDemoOptions& options)
{
    // A fixed stamp, set before the session opens, keeps the time of the run out of the store.
    StoreConnection::SetSaveStamp("2024-01-01 00:00:00");
    StoreWriteSession session(path, options.pageSize, "storedesk-demo", options.pageFormat);
    DemoBuilder(session, options).Run();
    // Reached only when every step has returned; an exception from Run passes by the commit.
    session.Commit();
}

// Appends to the caller's list without clearing it, and returns true only if the list is empty at
// the end. Pass an empty list, or earlier entries count as problems of this store.
bool StoreDemo::Check(const std::string& path, std::vector<std::string>& problems)
{
    // No write session is created here, so the runtime is requested directly before the connection
    // is opened.
    StoreWriteSession::EnsureRuntime();
    // A bare file name gets a leading "./", so "demo.db" becomes "./demo.db"; a path with a slash
    // stays as it is.
    const std::string name = path.find('/') == std::string::npos ? "./" + path : path;
    StoreConnection conn(FromUtf8(name + "@@ro"), 3, nullptr);
    engine::CheckInvariants(conn.GetDb(), &problems);
    std::string first;
    // Runs even when the invariants have already failed, so one call reports both kinds of
    // problem.
    if (!conn.GetDb().IntegrityCheck(&first))
        problems.push_back("integrity check: " + first);
    return problems.empty();
}
