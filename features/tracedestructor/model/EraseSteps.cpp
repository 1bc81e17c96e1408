// The answer of a trace's erase steps.
#include "features/tracedestructor/model/EraseSteps.h"
#include "core/base/Result.h"
#include "features/tracedestructor/interfaces/Trace.h"

namespace Velmorak {

int CEraseSteps::Note(int result)
{
    switch (result) {
    case RESULT_SUCCESS:
    case RESULT_FILE_DELETED_NOT_OVERWRITTEN: // gone; the executor logged the warning
    case RESULT_FILE_NOTFOUND:
    case RESULT_DIRECTORY_NOTFOUND:           // nothing there to erase
    case RESULT_FILESYS_PATH_INVALID:
    case RESULT_DIRECTORY_ACCESSDENIED:       // a place the executor never erases: nothing for the trace
        return result;
    default:
        break;
    }
    if (m_result == RESULT_USER_CANCELED)
        return result;
    if (result == RESULT_USER_CANCELED || m_result == RESULT_SUCCESS || (IsEraseDone(m_result) && !IsEraseDone(result)))
        m_result = result;
    return result;
}

} // namespace Velmorak
