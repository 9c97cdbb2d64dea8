#include "SecretStore.h"

#include "LibsecretSecretStore.h"

SecretStore::~SecretStore() = default;

SecretStore &SecretStore::system()
{
    static LibsecretSecretStore store;
    return store;
}
