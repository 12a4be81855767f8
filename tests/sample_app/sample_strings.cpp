#include "sample_strings.h"

#include <platform/framework.h>

void RegisterSampleStrings()
{
    PLATFORM_STRINGS({
        {IDS_SAMPLE_TITLE, u"Window layer sample"},
        {IDS_SAMPLE_CLOSE, u"Close the sample?"},
        {IDS_SAMPLE_STATUS, u"%d clicks, %d ticks, run %d"},
    });
}
