#pragma once

// Re-reading a list without losing the order the user chose for it.

#include "ClientDataSet.h"

#include <utility>

// Closes `cds`, runs `abre` (which opens it again) and puts back the index that was active, so a
// list sorted by a column stays sorted by it after a filter: index definitions outlive a close,
// but a freshly opened dataset is on DEFAULT_ORDER again. Ends on the first row.
template <typename Abre>
void ReabreMantendoOrdem(qm::ClientDataSet& cds, Abre&& abre)
{
    const QString indice = cds.isActive() ? cds.activeIndex() : qm::ClientDataSet::kDefaultOrder;
    cds.close();
    std::forward<Abre>(abre)();
    if (indice.compare(qm::ClientDataSet::kDefaultOrder, Qt::CaseInsensitive) != 0 && cds.hasIndex(indice))
        cds.setActiveIndex(indice);
    cds.first();
}
