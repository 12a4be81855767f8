/*
 * Holds the schema texts as plain constants, which the store builders hand to the engine's
 * declaration parser. Class and member names in them are also spelled out as string paths where
 * objects are written, so a rename here must be repeated there, or the slot lookup throws
 * kErrNotFound.
 */
#include <engine/demo/StoreDemoSchema.h>

namespace StoreDemoSchema {

// The number after "home" is the segment that New and NewRun use when the caller passes none, so
// it has to match the segment list at the top of the text. Links name members of the classes above
// them; those with <-> pair two members, the others name a single one.
const char* const kDemoDeclarations = R"(
-- segment 1 Catalog, 2 People, 3 Companies, 4 Media, 5 Sensors, 6 Readings, 7 Notes
compound Country { char code[3] marked; } values 1 DE, 2 FR, 3 US, 4 JP, 5 BR
compound Address { text street; text city marked; char zip[8]; Country country; }
class Person home 2 {
  text first marked; text last marked; date born label 'Date of birth';
  float32 height; Address home; Company* employer; Person* mentor;
  set<Person> friends; Photo photo; int32 scores[5]; float64 fitness[3][3];
  int32 history[]; float64 grid[][]; text nicknames[3]; char badge[16];
  byte token[32]; text secret hidden; oid favourite;
}
class Employee : Person home 2 {
  uint32 staffNo index 1 required label 'Staff number'; float64 salary;
  Department* department;
}
class Company home 3 {
  text name marked; date founded; set<Person> employees secondary;
  list<Department> departments; Address hq; float64 revenue; Logo logo;
  Jingle jingle; oid sponsor;
}
class Department home 3 {
  text name marked; Company* company; set<Employee> members; int64 budget;
  Person* team[4];
}
class Photo (picture-a) home 4 { int32 width; int32 height; bmp data[]; }
class Logo (picture-b) home 4 { int32 width; int32 height; uint8 pixels[]; }
class Jingle (media-a) home 4 { wav clip[]; text title marked; }
class Voice (media2-a) home 4 { wav sound[]; text title marked; }
class Recording (media-b) home 4 { int32 rate; int16 channels; int16 samples[]; }
class Melody (media2-b) home 4 { int32 tempo; int32 notes[]; }
class Sensor home 5 {
  text name marked; Address site; char kind[12]; list<Reading> readings;
  float64 calibration[4][4]; float64 lastValue; Recording alarm; Melody chime; Voice voice;
}
class Reading home 6 { date time; float64 value; int32 status; int16 quality; uint8 flags; uint8 spare; }
class Product home 1 {
  char code[12] marked; text title; float64 price; text tags[4]; Company* supplier;
  uint8 thumbnail[];
}
alias Staff = Employee;

link employment Person.employer <-> Company.employees;
link structure Company.departments <-> Department.company;
link membership Employee.department <-> Department.members;
link mentor Person.mentor;
link friends Person.friends secondary;
link photo Person.photo;
link logo Company.logo;
link jingle Company.jingle;
link readings Sensor.readings;
link supplier Product.supplier;
link alarm Sensor.alarm;
link chime Sensor.chime;
link voice Sensor.voice;
)";

const char* const kNoteDeclaration = "class Note home 7 { text subject marked; text body; date created; }";

// One class gathers the slot forms that the tiny store fills: text, number, inline compound,
// reference, set, fixed array and dynamic array. Both classes live in segment 1, the one the tiny
// builders create before declaring anything.
const char* const kTinyDeclarations = R"(
compound Pair { int16 a; int16 b; }
class Item home 1 { text name marked; int32 n; Pair p; Item* next; set<Item> kids; int32 v[3]; int32 d[]; }
class Pic (picture-a) home 1 { int32 width; int32 height; bmp data[]; }
link family Item.kids <-> Item.next;
)";

// Refers to Item, so it is declared after the tiny declarations. The same text is also stored in
// the dictionary when the text form is wanted.
const char* const kTinyTextClass = "class Memo home 1 { text subject marked; int32 pages; Item* about; }";

} // namespace StoreDemoSchema
