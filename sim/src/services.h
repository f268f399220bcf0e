// services.h: fills a host table with the services and tracks the installed host.
#ifndef QVSIM_SERVICES_H
#define QVSIM_SERVICES_H

namespace qvsim {

class SimHost;

void fillServices(void **table, float *time, int *maxClients);
void setInstalledHost(SimHost *host);
SimHost *installedHost();

}  // namespace qvsim

#endif
