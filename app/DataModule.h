// The data module: the connection to the shared database beside the program
// and the id counter that hands out the keys of its documents and sub-table
// rows. One instance, DM, lives for the whole process.
#pragma once

#include "editors/CheckEdit.h"
#include "editors/EditStyle.h"
#include "platform/data/ADODB.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImageList.h"

#include <functional>
#include <string>
#include <vector>

// The connection string every database connection of the program uses; the
// data layer opens the file named by Data Source.
std::string DatabaseConnectionString(const std::string& FileName);

// The shared database in the program folder.
inline constexpr const char* SharedDatabaseFile = "voltrane.mdb";

// The editor style controllers and ImageList1 join it with the editor
// controls.
class TDM : public TDataModule {
public:
    // Builds the components and runs DataModuleCreate, which connects the
    // shared database: a missing or broken voltrane.mdb raises from here.
    explicit TDM(TComponent* AOwner);
    ~TDM() override;

    TADOConnection* ADOConnection1 = nullptr;
    TADOQuery* ADOQuery1 = nullptr;
    // The look of the document windows' editors: flat borders.
    TcvEditStyleController* cvEditStyleController1 = nullptr;
    // The look of their check boxes: flat boxes.
    TcvCheckEditStyleController* cvCheckEditStyleController1 = nullptr;
    // The record tool bars' pictures, in button order: new, edit, delete,
    // save, cancel, refresh, exit.
    TImageList* ImageList1 = nullptr;

    void DataModuleCreate(TObject* Sender);
    void DataModuleDestroy(TObject* Sender);

    // The next id of the counter TableName: 1 on its first request (2 is
    // stored), afterwards the stored value, which then grows by one. Read and
    // update run in one immediate transaction, so two running copies never
    // receive the same id. Database errors raise to the caller; a commit
    // whose folder could not be synced hands out its id all the same.
    Integer GetMaxID(const std::string& TableName);
    // The first of the Count (at least 1) ids that as many GetMaxID calls in
    // a row would hand out, taken in one step. Raises EDatabaseError when
    // the last of them would not fit an Integer.
    Integer GetMaxIDs(const std::string& TableName, Integer Count);
    // The next Count ids of the counter TableName, in order, that no row of
    // the table TableName holds in any of Columns and that Passed (when
    // given) does not pass over: a row stored past the counter (by another
    // program, or before the counter was reset) never meets a second row
    // under its key. Drawn in one step, and one more per shortfall, each
    // twice the one before; the ids passed over or left over stay drawn.
    // Database errors raise.
    std::vector<Integer> GetFreeIDs(const std::string& TableName, const std::vector<std::string>& Columns,
                                    Integer Count, const std::function<bool(Integer)>& Passed = {});
};

extern TDM* DM;
