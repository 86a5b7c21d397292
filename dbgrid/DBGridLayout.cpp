/*
 * Keeps grid looks as component streams. Assign fills a layout's Data from another layout or from
 * a grid. AssignTo resets a grid to its defaults and reads Data into it. WriteData and ReadData
 * persist Data as the streamed "Data" property, with an int32 length in front. While a layout is
 * edited it owns a wrapper grid holding the live look, which WriteData and SetEditing(false) write
 * back into Data first. A layout list holds plain pointers to its layouts, and each layout adds
 * and removes itself through SetLayoutList.
 */
#include "dbgrid/DBGridLayout.h"

#include "dbgrid/DBGridProperties.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TaggedValues.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <algorithm>

// TcvDBGridWrapper -------------------------------------------------------------------

TcvDBGridWrapper::TcvDBGridWrapper(TComponent* AOwner, TcvDBGridLayout* ALayout)
    : TcvDBGrid(AOwner), FLayout(ALayout) {}

void TcvDBGridWrapper::SetName(const std::string& NewName) {
    (void)NewName;
}

// Example: a layout named Layout1 gives "Layout1.(DBGrid)"; a wrapper without a layout, as the
// registered factory makes, gives ".(DBGrid)".
std::string TcvDBGridWrapper::NamePath() const {
    return (FLayout ? FLayout->Name() : std::string()) + ".(DBGrid)";
}

void TcvDBGridWrapper::ApplyFilterToDataSet() {}

// TcvDBGridLayout --------------------------------------------------------------------

namespace {

// The unit's start-up, once for the process: the registry keeps its classes.
void RegisterLayoutClasses() {
    // A function-local static runs its initializer only once, so every layout constructor may call
    // this.
    static const bool registered = [] {
        RegisterDBGridProperties();
        RegisterClass(ClassOf<TcvDBGrid>());
        RegisterClass(TComponentClass(typeid(TcvDBGridWrapper), "TcvDBGridWrapper",
                                      [](TComponent* AOwner) { return new TcvDBGridWrapper(AOwner, nullptr); }));
        RegisterClass(ClassOf<TcvDBGridLayout>());
        // The "Data" binary property is written only when IsDataStored() holds and goes through
        // WriteData and ReadData.
        TPropertyTableOf<TcvDBGridLayout>()
            .Binary(
                "Data", [](TcvDBGridLayout* L) { return L->IsDataStored(); },
                [](TcvDBGridLayout* L, TStream* S) { L->WriteData(S); },
                [](TcvDBGridLayout* L, TStream* S) { L->ReadData(S); })
            .Register();
        return true;
    }();
    (void)registered;
}

// The grid carries the layout-streaming mark while a look streams.
auto MarkStreamingLayout(TCustomcvDBGrid* Grid) {
    // The returned guard clears the mark when destroyed, so callers keep it in a named variable
    // for the whole streaming step; a discarded result would clear the mark at once.
    Grid->SetStreamingLayout(true);
    return TScopeGuard([Grid] { Grid->SetStreamingLayout(false); });
}

// Look becomes Grid's stream. The stream is made whole before Look changes,
// so a grid that cannot be written leaves Look as it was.
void WriteLook(TCustomcvDBGrid* Grid, TMemoryStream& Look) {
    // Written aside; the inner block ends the mark before Look is touched.
    TMemoryStream written;
    {
        const auto streaming = MarkStreamingLayout(Grid);
        WriteComponent(&written, Grid);
    }
    Look.LoadFromStream(&written);
}

} // namespace

TcvDBGridLayout::TcvDBGridLayout(TComponent* AOwner) : TComponent(AOwner), FData(std::make_unique<TMemoryStream>()) {
    RegisterLayoutClasses();
}

TcvDBGridLayout::~TcvDBGridLayout() {
    // reset() nulls FWrapper before deleting the wrapper, so a removal notification from it no
    // longer matches FWrapper and releases nothing.
    FWrapper.reset();
    SetEditParent(nullptr);
    // Leaving the list keeps no dangling pointer there and lets the list's destructor loop
    // advance.
    SetLayoutList(nullptr);
}

void TcvDBGridLayout::Assign(TPersistent* Source) {
    // The new look is made aside, with a wrapper of its own, and taken only
    // whole: a source that cannot be written or read leaves Data and the
    // wrapper as they were.
    if (auto* layout = dynamic_cast<TcvDBGridLayout*>(Source)) {
        if (layout == this) return;
        TMemoryStream look;
        look.LoadFromStream(layout->FData.get());
        // Storing writes the wrapper back into Data: it must hold the copy.
        TakeLook(look, FWrapper ? NewWrapper(look) : nullptr);
        return;
    }
    // The grid is written into look, a new wrapper reads it, and the wrapper is written back, so
    // Data holds the wrapper's stream. The layout keeps this wrapper, so Editing() is true
    // afterwards and any earlier wrapper is freed.
    if (auto* grid = dynamic_cast<TCustomcvDBGrid*>(Source)) {
        TMemoryStream look;
        WriteLook(grid, look);
        std::unique_ptr<TcvDBGridWrapper> wrapper = NewWrapper(look);
        WriteLook(wrapper.get(), look);
        TakeLook(look, std::move(wrapper));
        return;
    }
    TComponent::Assign(Source);
}

void TcvDBGridLayout::AssignTo(TPersistent* Dest) {
    auto* grid = dynamic_cast<TCustomcvDBGrid*>(Dest);
    if (!grid) return TComponent::AssignTo(Dest);
    TUpdateGuard<TCustomcvTreeList> update(grid);
    ResetGridToDefaults(grid);
    // Saved because reading the stream can set the grid's Name; it is put back on both the normal
    // and the failing path.
    const std::string name = grid->Name();
    {
        const auto streaming = MarkStreamingLayout(grid);
        try {
            ReadLook(*FData, grid);
        } catch (...) {
            // What was read before the damage goes: the grid keeps its defaults.
            ResetGridToDefaults(grid);
            grid->SetName(name);
            throw;
        }
        grid->SetName(name);
    }
    // Called after the block's end has cleared the streaming mark.
    grid->LayoutStreamed();
    // The criteria were read before the columns they name: bind and apply
    // them now.
    grid->Filter()->Changed();
}

std::unique_ptr<TcvDBGridWrapper> TcvDBGridLayout::NewWrapper(TMemoryStream& Look) {
    auto wrapper = std::make_unique<TcvDBGridWrapper>(nullptr, this);
    // The layout asks to be told when the wrapper is freed, which Notification relies on when the
    // edit parent frees it.
    wrapper->FreeNotification(this);
    EditIn(wrapper.get(), Look);
    return wrapper;
}

void TcvDBGridLayout::EditIn(TcvDBGridWrapper* Wrapper, TMemoryStream& Look) {
    if (FEditParent) {
        const TRect client = FEditParent->ClientRect();
        // Fills the client area: a client rect of (0, 0, 300, 200) gives left 0, top 0, width 300
        // and height 200.
        Wrapper->SetBounds(client.Left, client.Top, client.Right - client.Left, client.Bottom - client.Top);
        Wrapper->SetParent(FEditParent);
    }
    // An empty Look is filled from the wrapper's current state instead of read, so Data gets bytes
    // the first time a layout is edited.
    if (Look.Size() > 0)
        ReadLook(Look, Wrapper);
    else
        WriteLook(Wrapper, Look);
}

void TcvDBGridLayout::TakeLook(TMemoryStream& Look, std::unique_ptr<TcvDBGridWrapper> Wrapper) {
    FData->LoadFromStream(&Look);
    // A null Wrapper leaves FWrapper alone, as passed by Assign from a layout that is not being
    // edited.
    if (Wrapper) FWrapper = std::move(Wrapper);
}

void TcvDBGridLayout::ReadLook(TMemoryStream& Look, TCustomcvDBGrid* Grid) {
    if (Look.Size() == 0) return;
    // Rewound because a Look just written may stand at its end.
    Look.SetPosition(0);
    // References name components of the grid's form; the wrapper has none,
    // so it looks in the layout's.
    TComponent* scope = Grid->Owner() ? Grid->Owner() : Owner();
    ReadComponent(&Look, Grid,
                  [scope](const std::string& Name) { return scope ? scope->FindComponent(Name) : nullptr; });
}

bool TcvDBGridLayout::IsDataStored() const {
    return FWrapper || FData->Size() > 0;
}

void TcvDBGridLayout::WriteData(TStream* Stream) {
    // An edited layout is captured first; if that raises, nothing has been written to Stream yet.
    if (FWrapper) WriteLook(FWrapper.get(), *FData);
    std::string bytes;
    // Example: a 1000-byte look goes out as 4 length bytes plus the 1000, 1004 bytes in one
    // WriteBuffer call.
    AppendLittleEndian(bytes, int32_t(FData->Size()));
    bytes.append(static_cast<const char*>(FData->Memory()), size_t(FData->Size()));
    Stream->WriteBuffer(bytes.data(), Integer(bytes.size()));
}

void TcvDBGridLayout::ReadData(TStream* Stream) {
    TBoundedReader reader(Stream);
    const std::string bytes = reader.Bytes(reader.Count(1));
    // FData is cleared only after the bytes were read, so a failed read leaves it as it was.
    FData->Clear();
    FData->WriteBuffer(bytes.data(), Integer(bytes.size()));
}

void TcvDBGridLayout::SetEditing(bool Value) {
    if (Value) {
        // An existing wrapper is placed again and reads Data over its current state.
        if (FWrapper)
            EditIn(FWrapper.get(), *FData);
        else
            FWrapper = NewWrapper(*FData);
    } else if (FWrapper) {
        // If writing raises, the reset below is skipped and the wrapper stays.
        WriteLook(FWrapper.get(), *FData);
        FWrapper.reset();
    }
}

void TcvDBGridLayout::SetEditParent(TWinControl* Value) {
    // The free notification moves from the old parent to the new one, so only the current parent
    // can clear FEditParent.
    if (FEditParent == Value) return;
    if (FEditParent) FEditParent->RemoveFreeNotification(this);
    FEditParent = Value;
    if (FEditParent) FEditParent->FreeNotification(this);
}

void TcvDBGridLayout::SetLayoutList(TcvDBGridLayoutList* Value) {
    if (FLayoutList == Value) return;
    if (FLayoutList) {
        std::vector<TcvDBGridLayout*>& layouts = FLayoutList->FLayouts;
        // Erase-remove takes this layout out of the old list; setting the same list again returns
        // early, so the new list gets no duplicate.
        layouts.erase(std::remove(layouts.begin(), layouts.end(), this), layouts.end());
    }
    FLayoutList = Value;
    if (FLayoutList) FLayoutList->FLayouts.push_back(this);
}

void TcvDBGridLayout::SetName(const std::string& NewName) {
    TComponent::SetName(NewName);
    // The list's OnChange follows every rename, after the base class has applied it.
    if (FLayoutList) FLayoutList->Changed();
}

void TcvDBGridLayout::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // Only removals matter: a freed edit parent or wrapper must not stay referenced.
    if (Operation != opRemove) return;
    if (AComponent == FEditParent) FEditParent = nullptr;
    // The edit parent frees its child controls, the wrapper among them.
    if (AComponent == FWrapper.get()) (void)FWrapper.release();
}

void TcvDBGridLayout::ResetGridToDefaults(TCustomcvDBGrid* Grid) {
    // Every setter runs inside one update of the grid; AssignTo nests its own update around this
    // call.
    TUpdateGuard<TCustomcvTreeList> update(Grid);
    TFont defaultFont;
    // The dataset the grid filtered goes unfiltered before the grid lets it go.
    Grid->Filter()->SetAutoDataSetFilter(false);
    Grid->SetDataSource(nullptr);
    Grid->DestroyColumns();
    // Bands and summary groups as a new grid has them, so nothing of the
    // grid's own look outlives the layout.
    Grid->Bands()->Clear();
    Grid->Bands()->Add();
    Grid->SummaryGroups()->Clear();
    Grid->SetBorderStyle(bsSingle);
    Grid->SetColor(clWindow);
    Grid->SetCtl3D(true);
    Grid->SetDragCursor(crDrag);
    Grid->SetFont(&defaultFont);
    Grid->SetParentColor(false);
    Grid->SetParentCtl3D(true);
    Grid->SetParentFont(true);
    Grid->SetPopupMenu(nullptr);
    Grid->SetArrowsColor(clLime);
    Grid->SetGroupPanelColor(clBtnShadow);
    Grid->SetGroupPanelFontColor(clBtnFace);
    Grid->SetGroupNodeColor(clBtnFace);
    Grid->SetGroupNodeTextColor(clNone);
    Grid->SetBandColor(clBtnFace);
    Grid->SetBandFont(&defaultFont);
    Grid->SetRowFooterColor(cl3DLight);
    Grid->SetRowFooterTextColor(clWindowText);
    Grid->SetHeaderColor(clBtnFace);
    Grid->SetHeaderFont(&defaultFont);
    Grid->SetHideFocusRect(false);
    Grid->SetHideSelection(false);
    Grid->SetIndentDesc(20);
    Grid->SetFixedBandLineWidth(2);
    Grid->SetLookAndFeel(lfStandard);
    Grid->SetDefaultRowHeight(17);
    Grid->SetRowSeparatorLineWidth(1);
    Grid->SetPreviewLines(2);
    TFont previewFont;
    previewFont.SetColor(clBlue);
    Grid->SetPreviewFont(&previewFont);
    // A part font's change cuts the link to the parent's font.
    Grid->SetParentFont(true);
    Grid->SetHighlightColor(clHighlight);
    Grid->SetHighlightTextColor(clHighlightText);
    Grid->SetHideSelectionColor(clHighlight);
    Grid->SetHideSelectionTextColor(clHighlightText);
    Grid->SetWaitForExpandNodeTime(500);
    Grid->SetScrollBars(ssBoth);
    Grid->SetCustomizingRowCount(11);
    Grid->SetShowBands(false);
    Grid->SetShowGrid(true);
    Grid->SetShowPreviewGrid(true);
    Grid->SetShowHeader(true);
    Grid->SetShowRowFooter(false);
    Grid->SetShowNewItemRow(false);
    Grid->SetIniFileName("");
    Grid->SetGrIndicatorWidth(12);
    Grid->SetPreviewFieldName("");
    Grid->SetRegistryPath("");
    Grid->SetGridLineColor(clNone);
    Grid->SetDefaultFields(false);
    Grid->SetKeyField("");
    Grid->SetShowGroupPanel(false);
    Grid->SetShowSummaryFooter(false);
    Grid->SetSummarySeparator(", ");
    Grid->SetPreviewMaxLength(0);
    Grid->Filter()->RestoreDefaults();
    Grid->SetAutoExpandOnSearch(true);
    Grid->SetAutoSearchColor(clNone);
    Grid->SetAutoSearchTextColor(clNone);
    Grid->SetDblClkExpanding(true);
    Grid->SetFixedBandLineColor(clWindowFrame);
    Grid->SetIniSectionName("");
    Grid->SetMaxRowLineCount(-1);
    Grid->SetOptionsBehavior(cvDBGrid::DefaultOptionsBehavior);
    Grid->SetOptionsCustomize(cvDBGrid::DefaultOptionsCustomize);
    Grid->SetOptionsDB(cvDBGrid::DefaultOptionsDB);
    Grid->SetOptionsView(cvDBGrid::DefaultOptionsView);
}

// TcvDBGridLayoutList ----------------------------------------------------------------

TcvDBGridLayoutList::TcvDBGridLayoutList(TComponent* AOwner) : TComponent(AOwner) {}

TcvDBGridLayoutList::~TcvDBGridLayoutList() {
    // Each delete reaches the layout's destructor, whose SetLayoutList(nullptr) erases it from
    // FLayouts, so back() changes on each pass and the loop ends when the vector is empty.
    while (!FLayouts.empty())
        delete FLayouts.back();
}

TcvDBGridLayout* TcvDBGridLayoutList::Layouts(int Index) const {
    // Example: with 3 layouts, index 3 raises EListError "List index out of bounds (3)".
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return FLayouts[size_t(Index)];
}

std::vector<TComponent*> TcvDBGridLayoutList::Children(TComponent* Root) const {
    std::vector<TComponent*> children;
    // Layouts owned elsewhere stay in the list but are not returned.
    for (TcvDBGridLayout* layout : FLayouts)
        if (layout->Owner() == Root) children.push_back(layout);
    return children;
}

void TcvDBGridLayoutList::Changed() {
    Fire(OnChange, this);
}
