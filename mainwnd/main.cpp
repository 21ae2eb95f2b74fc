#include "quillmark_app.h"

int main(int argc, char** argv)
{
    CQuillmarkApp app;
    return app.Run(argc, argv);
}
