// Proves that the V8 of libnode links and runs: one platform per process, a script that runs,
// and a compile error that carries its line number.
#include <gtest/gtest.h>
#include <libplatform/libplatform.h>
#include <v8.h>

#include <memory>
#include <string>

namespace {

// A gtest global environment, so V8 starts once before any test and shuts down after all of them.
// platform_ is still held while Dispose and DisposePlatform run, because it is only freed when the
// environment object itself is destroyed.
class V8Process : public ::testing::Environment {
public:
    void SetUp() override {
        platform_ = v8::platform::NewDefaultPlatform();
        v8::V8::InitializePlatform(platform_.get());
        v8::V8::Initialize();
    }
    void TearDown() override {
        v8::V8::Dispose();
        v8::V8::DisposePlatform();
    }

private:
    std::unique_ptr<v8::Platform> platform_;
};

// Registered during static initialisation, before the tests run; gtest takes ownership of the
// object.
const auto* const kV8Process = ::testing::AddGlobalTestEnvironment(new V8Process);

struct IsolateScope {
    // params is filled in the constructor body because the allocator member must already exist
    // when the isolate is created.
    IsolateScope() {
        params.array_buffer_allocator = allocator.get();
        isolate = v8::Isolate::New(params);
    }
    // The destructor body runs before members are destroyed, so the isolate is disposed while its
    // allocator is still alive.
    ~IsolateScope() { isolate->Dispose(); }
    std::unique_ptr<v8::ArrayBuffer::Allocator> allocator{v8::ArrayBuffer::Allocator::NewDefaultAllocator()};
    v8::Isolate::CreateParams params;
    v8::Isolate* isolate = nullptr;
};

TEST(V8Link, RunsScriptAndReportsCompileErrorLine) {
    IsolateScope scope;
    v8::Isolate* isolate = scope.isolate;
    v8::Isolate::Scope isolateScope(isolate);
    v8::HandleScope handles(isolate);
    v8::Local<v8::Context> context = v8::Context::New(isolate);
    v8::Context::Scope contextScope(context);

    // Returns an empty MaybeLocal when the source does not compile, which the ToLocal checks below
    // test.
    auto compile = [&](const char* text) {
        v8::Local<v8::String> source = v8::String::NewFromUtf8(isolate, text).ToLocalChecked();
        return v8::Script::Compile(context, source);
    };

    v8::Local<v8::Script> ok;
    ASSERT_TRUE(compile("var s = 'ab'; s.toUpperCase() + (6 * 7)").ToLocal(&ok));
    v8::Local<v8::Value> result = ok->Run(context).ToLocalChecked();
    v8::String::Utf8Value text(isolate, result);
    EXPECT_EQ(std::string(*text), "AB42");

    v8::TryCatch tryCatch(isolate);
    v8::Local<v8::Script> broken;
    EXPECT_FALSE(compile("var a = 1;\nvar b = 2;\nvar = ;").ToLocal(&broken));
    ASSERT_TRUE(tryCatch.HasCaught());
    EXPECT_EQ(tryCatch.Message()->GetLineNumber(context).FromMaybe(-1), 3);
}

} // namespace
