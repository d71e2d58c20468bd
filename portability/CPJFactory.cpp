#include "portability/CPJFactory.h"

#include "portability/CPosixEventImp.h"
#include "portability/CPosixMutexImp.h"
#include "portability/CPosixThreadImp.h"

#include <new>

std::unique_ptr<CEventImp> CPJFactory::createEventImp()
{
    return std::unique_ptr<CEventImp>(new (std::nothrow) CPosixEventImp);
}

std::unique_ptr<CMutexImp> CPJFactory::createMutexImp()
{
    return std::unique_ptr<CMutexImp>(new (std::nothrow) CPosixMutexImp);
}

std::unique_ptr<CThreadImp> CPJFactory::createThreadImp()
{
    return std::unique_ptr<CThreadImp>(new (std::nothrow) CPosixThreadImp);
}
