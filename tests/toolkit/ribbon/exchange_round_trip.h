// Storing a ribbon object through the positional archive exchange into memory, and loading it
// back, for the round-trip and broken-stream tests.
#pragma once

#include <vector>

#include "platform/archive.h"
#include "platform/memfile.h"
#include "toolkit/base/prop_exchange.h"

template <class TObject>
std::vector<BYTE> SaveByExchange(TObject* pObject, int nSchema = QTK_PX_SCHEMA_CURRENT)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        px->SetSchema(nSchema);
        pObject->DoPropExchange(px);
        px->InternalRelease();
        ar.Close();
    }
    const BYTE* data = file.GetBuffer();
    return std::vector<BYTE>(data, data + file.GetLength());
}

// The archive exception's cause, or -1 when the load went through.
template <class TObject>
int LoadByExchange(TObject* pObject, std::vector<BYTE> bytes, int nSchema = QTK_PX_SCHEMA_CURRENT)
{
    if (bytes.empty())
        bytes.push_back(0);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
    px->SetSchema(nSchema);
    int cause = -1;
    try {
        pObject->DoPropExchange(px);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    px->InternalRelease();
    return cause;
}
