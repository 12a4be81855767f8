// The help pages the program carries (res/help): the general page, a page for each window and
// dialog and the table of help contexts. The platform's help service opens them under ":/help"
// when no help directory is installed beside the program.

// The resource initialiser the resource compiler makes for help.qrc (naming it keeps the pages
// linked in from the static library).
extern int qInitResources_help();

void RegisterHelpPages()
{
    static const bool registered = [] {
        qInitResources_help();
        return true;
    }();
    (void)registered;
}
