/*
 * Draws a pie chart widget from values that callers set through two dispatch objects, one for the
 * chart's properties and one for its data grid. Both keep property values in the ControlDispatch
 * table; the grid keeps its data points in a map of its own. A grid change, or a put of a chart
 * property that affects the drawing, ends in Chart::Changed, which rebuilds the whole pie from the
 * stored state unless kChartRepaint is off. The chart holds references to both objects while they
 * point back without one, so its destructor detaches them before releasing them.
 */
#include <platform/activex/ChartControl.h>

#include <platform/activex/ControlDispatch.h>

#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>

#include <map>

namespace platform::activex {

namespace {

// Limits rows and columns alike. It also keeps the SHORT loop counters, which run one past the
// count, far from overflow.
constexpr SHORT kMaxDataSize = 1024;

class Chart;

// The data grid: values by (row, column), labels by (column or row, level).
class DataGrid final : public ControlDispatch {
public:
    explicit DataGrid(Chart* owner);
    void Detach() { m_owner = nullptr; }

    // The cast loses nothing: OnPut and kDataSetSize keep the stored count within 1 to
    // kMaxDataSize.
    SHORT Rows() const { return static_cast<SHORT>(LongValue(kDataRowCount)); }
    SHORT Columns() const { return static_cast<SHORT>(LongValue(kDataColumnCount)); }
    // A point that was never set, or was set to null, has no entry and reads as 0; the lookup adds
    // none.
    double Data(SHORT row, SHORT col) const
    {
        auto it = m_data.find({row, col});
        return it == m_data.end() ? 0.0 : it->second;
    }
    // Reads the first level straight from the table without CheckLabel, so drawing does not raise
    // when the label count is 0.
    CString ColumnLabel(SHORT col) const { return VariantText(Value(kDataColumnLabel, {col, 1})); }

protected:
    bool OnGet(DISPID id, const std::vector<LONG>& index, COleVariant& result) override;
    void OnPut(DISPID id, const std::vector<LONG>& index, const COleVariant& value) override;
    void OnPutDone(DISPID id, const std::vector<LONG>& index) override;
    void OnMethod(DISPID id, Args& args, COleVariant& result) override;

private:
    void CheckLabel(DISPID id, const std::vector<LONG>& index) const;
    void Changed();

    // Not a counted reference, since the chart already holds one on the grid. Null once the chart
    // is gone.
    Chart* m_owner;
    std::map<std::pair<SHORT, SHORT>, double> m_data;
};

class ChartDispatch final : public ControlDispatch {
public:
    explicit ChartDispatch(Chart* owner);
    void Detach() { m_owner = nullptr; }

protected:
    bool OnGet(DISPID id, const std::vector<LONG>& index, COleVariant& result) override;
    void OnPutDone(DISPID id, const std::vector<LONG>& index) override;

private:
    Chart* m_owner;
};

class Chart final : public OleControl {
public:
    // Both constructors get a chart that is still being built, so they may only keep the pointer.
    // They set their defaults with Store, which runs no hook and so does not call back into the
    // chart.
    Chart() : m_disp(new ChartDispatch(this)), m_data(new DataGrid(this)) {}
    ~Chart() override
    {
        // Detach has to come first: Release may destroy the object, and if a caller keeps it alive
        // it must no longer point to this chart.
        m_disp->Detach();
        m_disp->Release();
        m_data->Detach(); // a caller may still hold the data grid: it then refuses every call
        m_data->Release();
    }
    QWidget* CreateWidget(QWidget* parent) override
    {
        m_chart = new QChart;
        m_chart->setAnimationOptions(QChart::NoAnimation);
        m_chart->legend()->setAlignment(Qt::AlignBottom);
        m_series = new QPieSeries;
        m_chart->addSeries(m_series);
        m_view = new QChartView(m_chart, parent); // owns the chart
        m_view->setObjectName(QStringLiteral("Chart"));
        m_view->setRenderHint(QPainter::Antialiasing);
        // Calls Redraw directly, so values put before the widget existed are shown even while
        // kChartRepaint is off.
        Redraw();
        return m_view;
    }
    IDispatch* GetDispatch() override { return m_disp; }
    DataGrid* Data() { return m_data; }

    // Draws the data again unless drawing is held back.
    void Changed()
    {
        // The put of kChartRepaint itself arrives here after it is stored, so switching it on
        // draws the changes held back and switching it off draws nothing.
        if (m_disp->BoolValue(kChartRepaint))
            Redraw();
    }
    void Redraw()
    {
        // Without a widget the values just stay in the tables, and the drawing is not counted.
        if (!m_view)
            return;
        m_series->clear();
        // Only row 1 is drawn, and negative values count as 0: a row of 5, -3 and 0 gives a sum of
        // 5 and slices of 5, 0 and 0. The sum is taken first because a row with nothing positive
        // gets no slices.
        double sum = 0;
        for (SHORT c = 1; c <= m_data->Columns(); ++c)
            sum += std::max(0.0, m_data->Data(1, c));
        // a pie of nothing is an empty chart
        if (m_data->Rows() >= 1 && sum > 0) {
            for (SHORT c = 1; c <= m_data->Columns(); ++c) {
                auto* slice = m_series->append(m_data->ColumnLabel(c).ToQString(), std::max(0.0, m_data->Data(1, c)));
                // A column worth 0 keeps its slice but shows no label, which would otherwise sit
                // on a slice of no width.
                slice->setLabelVisible(!slice->label().isEmpty() && slice->value() > 0);
            }
        }
        m_chart->setTitle(m_disp->TextValue(kChartTitle).ToQString());
        m_chart->legend()->setVisible(m_disp->BoolValue(kChartShowLegend));
        m_view->update();
        ++m_draws;
    }
    int Draws() const { return m_draws; }

private:
    ChartDispatch* m_disp;
    DataGrid* m_data;
    // Turns null when the widget is deleted. The view takes m_chart and m_series with it and those
    // pointers are not cleared, so test this one before using them.
    QPointer<QChartView> m_view;
    QChart* m_chart = nullptr;
    QPieSeries* m_series = nullptr;
    int m_draws = 0;
};

DataGrid::DataGrid(Chart* owner) : m_owner(owner)
{
    SetSource(CString(u"Chart"));
    AddRange(1, 4, kGetPut, VT_I2);
    // A member must be declared for a call to it to succeed. Methods without a case in OnMethod
    // have their arguments checked and then do nothing.
    AddRange(5, 12, kMethod, VT_EMPTY, VTS_I2 VTS_I2);
    AddMembers({{16, kMethod, VT_EMPTY, VTS_I2 VTS_I2},
                {17, kMethod, VT_EMPTY, VTS_I2 VTS_I2},
                {13, kMethod, VT_EMPTY},
                {15, kMethod, VT_EMPTY},
                {14, kMethod, VT_EMPTY, VTS_I2 VTS_I2 VTS_I2 VTS_I2},
                {18, kMethod, VT_EMPTY, VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2},
                {19, kMethod, VT_EMPTY, VTS_I2 VTS_I2 VTS_I4 VTS_I4},
                {20, kMethod, VT_EMPTY, VTS_I2 VTS_I2 VTS_R8 VTS_I2},
                {21, kGetPut, VT_BSTR, VTS_I2 VTS_I2},
                {24, kGetPut, VT_BSTR, VTS_I2 VTS_I2},
                {22, kGet, VT_BSTR, VTS_I2},
                {23, kGet, VT_BSTR, VTS_I2}});
    // A new grid is one by one with one label level each way. Without these the counts would read
    // 0 and every label would be refused.
    Store(kDataRowCount, COleVariant(SHORT(1)));
    Store(kDataColumnCount, COleVariant(SHORT(1)));
    Store(kDataRowLabelCount, COleVariant(SHORT(1)));
    Store(kDataColumnLabelCount, COleVariant(SHORT(1)));
}

void DataGrid::CheckLabel(DISPID id, const std::vector<LONG>& index) const
{
    // The id must be one of the two label properties, as anything else is checked as a row label.
    // With 3 columns and 2 levels, index {3, 2} passes while {4, 1} and {1, 0} raise.
    const bool column = id == kDataColumnLabel;
    const LONG count = column ? Columns() : Rows();
    const LONG levels = LongValue(column ? kDataColumnLabelCount : kDataRowLabelCount);
    if (index[0] < 1 || index[0] > count || index[1] < 1 || index[1] > levels)
        ThrowControlError(1000, CString(u"Label index out of range."));
}

bool DataGrid::OnGet(DISPID id, const std::vector<LONG>& index, COleVariant& result)
{
    if (!m_owner)
        ThrowControlError(1, CString(u"The chart is closed."));
    switch (id) {
    case kDataColumnLabel:
    // False lets the base class answer from its table, with empty text for a label never put.
    case kDataRowLabel: CheckLabel(id, index); return false;
    case kDataColumnLabelText:
    case kDataRowLabelText: {
        // The text properties store nothing of their own: they read level 1 of the matching label,
        // and are refused when its level count is 0.
        const DISPID label = id == kDataColumnLabelText ? kDataColumnLabel : kDataRowLabel;
        CheckLabel(label, {index[0], 1});
        result = Value(label, {index[0], 1});
        return true;
    }
    default: return false;
    }
}

void DataGrid::OnPut(DISPID id, const std::vector<LONG>& index, const COleVariant& value)
{
    if (!m_owner)
        ThrowControlError(1, CString(u"The chart is closed."));
    switch (id) {
    case kDataColumnLabel:
    case kDataRowLabel: CheckLabel(id, index); break;
    case kDataRowCount:
    case kDataColumnCount:
        // iVal can be read directly because the value was already converted to the declared VT_I2.
        // Raising here leaves the old count in place.
        if (value.iVal < 1 || value.iVal > kMaxDataSize)
            ThrowControlError(1000, CString(u"Data grid size out of range."));
        break;
    case kDataRowLabelCount:
    case kDataColumnLabelCount:
        if (value.iVal < 0 || value.iVal > 16)
            ThrowControlError(1000, CString(u"Label count out of range."));
        break;
    default: break;
    }
}

void DataGrid::OnPutDone(DISPID, const std::vector<LONG>&)
{
    Changed();
}

void DataGrid::Changed()
{
    if (m_owner)
        m_owner->Changed();
}

void DataGrid::OnMethod(DISPID id, Args& args, COleVariant&)
{
    if (!m_owner)
        ThrowControlError(1, CString(u"The chart is closed."));
    switch (id) {
    case kDataSetSize: {
        const SHORT rowLabels = args[0].iVal, colLabels = args[1].iVal, rows = args[2].iVal, cols = args[3].iVal;
        // All four sizes are checked before the first Store, so a refused call changes nothing.
        if (rowLabels < 0 || rowLabels > 16 || colLabels < 0 || colLabels > 16 || rows < 1 || rows > kMaxDataSize ||
            cols < 1 || cols > kMaxDataSize)
            ThrowControlError(1000, CString(u"Data grid size out of range."));
        // Store is used instead of puts so that the chart redraws once, after the points are
        // trimmed, and not once per count.
        Store(kDataRowLabelCount, COleVariant(rowLabels));
        Store(kDataColumnLabelCount, COleVariant(colLabels));
        Store(kDataRowCount, COleVariant(rows));
        Store(kDataColumnCount, COleVariant(cols));
        // Points outside the new size are dropped for good: going from 5 columns to 3 and back to
        // 5 leaves columns 4 and 5 at 0. erase returns the next entry, so the loop does not step
        // from a removed one.
        for (auto it = m_data.begin(); it != m_data.end();)
            it = it->first.first > rows || it->first.second > cols ? m_data.erase(it) : std::next(it);
        Changed();
        break;
    }
    case kDataSetData: {
        const SHORT row = args[0].iVal, col = args[1].iVal;
        if (row < 1 || row > Rows() || col < 1 || col > Columns())
            ThrowControlError(1000, CString(u"Data point out of range."));
        // Any nonzero flag means null and removes the point, whatever value came with it.
        if (args[3].iVal)
            m_data.erase({row, col});
        else
            m_data[{row, col}] = args[2].dblVal;
        Changed();
        break;
    }
    case kDataClearData:
        m_data.clear();
        Changed();
        break;
    case kDataClearLabels:
        for (SHORT c = 1; c <= Columns(); ++c)
            for (LONG l = 1; l <= LongValue(kDataColumnLabelCount); ++l)
                Store(kDataColumnLabel, COleVariant(CString()), {c, l});
        for (SHORT r = 1; r <= Rows(); ++r)
            for (LONG l = 1; l <= LongValue(kDataRowLabelCount); ++l)
                Store(kDataRowLabel, COleVariant(CString()), {r, l});
        Changed();
        break;
    default: break;
    }
}

ChartDispatch::ChartDispatch(Chart* owner) : m_owner(owner)
{
    SetSource(CString(u"Chart"));
    for (DISPID id : {-514, 1, 2, 11, 19, 29, 31, 32, 33, 34, 43, 45, 47})
        AddMembers({{id, kGetPut, VT_BOOL}});
    for (DISPID id : {-515, -504, 3, 4, 5, 7, 8, 12, 13, 15, 16, 17, 18, 20, 23, 30, 35, 44})
        AddMembers({{id, kGetPut, VT_I2}});
    for (DISPID id : {6, 9, 10, 14, 21, 22, 28, 46, 48})
        AddMembers({{id, kGetPut, VT_BSTR}});
    AddMembers({{24, kGet, VT_I4}, {25, kGet, VT_DISPATCH}, {41, kGetPut, VT_I4}, {42, kGetPut, VT_I4}});
    for (DISPID id : {26, 27, 36, 37, 38, 39, 40})
        AddMembers({{id, kGetPut, VT_DISPATCH}});
    AddMembers({{70, kGet, VT_I4, VTS_I4}});
    for (DISPID id : {49, 50, 51, 52, 53, 54, 55, 68, 69, -550, -552})
        AddMembers({{id, kMethod, VT_EMPTY}});
    AddMembers({{56, kMethod, VT_EMPTY, VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2},
                {57, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
                {58, kMethod, VT_EMPTY, VTS_I4 VTS_I4},
                {63, kMethod, VT_EMPTY, VTS_I4 VTS_I4},
                {59, kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4},
                {60, kMethod, VT_EMPTY, VTS_I4},
                {62, kMethod, VT_EMPTY, VTS_I4},
                {61, kMethod, VT_EMPTY, VTS_I4 VTS_I2 VTS_I2},
                {64, kMethod, VT_EMPTY, VTS_I2 VTS_I4 VTS_I4 VTS_I4},
                {65, kMethod, VT_EMPTY, VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I4},
                {66, kMethod, VT_EMPTY, VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I4},
                {67, kMethod, VT_EMPTY, VTS_I4 VTS_I2 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4}});
    // A boolean never stored reads as FALSE, so without this default every change would be held
    // back until a caller put kChartRepaint. The legend has no such default and starts hidden.
    for (DISPID id : {DISPID(kChartRepaint), DISPID(DISPID_ENABLED)})
        Store(id, COleVariant(SHORT(-1), VT_BOOL));
}

bool ChartDispatch::OnGet(DISPID id, const std::vector<LONG>&, COleVariant& result)
{
    if (!m_owner)
        ThrowControlError(1, CString(u"The chart is closed."));
    // Answered here whatever was put to the property, so the caller gets the chart's own grid.
    if (id == kChartDataGrid) {
        IDispatch* data = m_owner->Data();
        data->AddRef(); // the caller's reference
        result.vt = VT_DISPATCH;
        result.pdispVal = data;
        return true;
    }
    // Read from the chart at each call, because the count grows with drawings and not with puts.
    if (id == 24) {
        result = COleVariant(static_cast<LONG>(m_owner->Draws()));
        return true;
    }
    return false;
}

void ChartDispatch::OnPutDone(DISPID id, const std::vector<LONG>&)
{
    // The value is already stored at this point, so raising would report failure for a put that
    // took effect.
    if (!m_owner)
        return;
    if (id == kChartRepaint || id == kChartTitle || id == kChartShowLegend)
        m_owner->Changed();
}

} // namespace

// The widget comes later, from CreateWidget; until then properties and data can already be set.
std::unique_ptr<OleControl> MakeChart()
{
    return std::make_unique<Chart>();
}

} // namespace platform::activex
