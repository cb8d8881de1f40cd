//! encoding_rs's Shift_JIS decoder and encoder over one whole buffer each,
//! without replacement: the number of bytes written, or usize::MAX when
//! the input holds something that does not convert or the output is full.
use encoding_rs::{DecoderResult, EncoderResult, SHIFT_JIS};

/// # Safety
/// `src` holds `len` readable bytes and `dst` `cap` writable ones.
#[no_mangle]
pub unsafe extern "C" fn ers_sjis_to_utf8(src: *const u8, len: usize, dst: *mut u8, cap: usize) -> usize {
    let src = std::slice::from_raw_parts(src, len);
    let dst = std::slice::from_raw_parts_mut(dst, cap);
    let mut decoder = SHIFT_JIS.new_decoder_without_bom_handling();
    match decoder.decode_to_utf8_without_replacement(src, dst, true) {
        (DecoderResult::InputEmpty, _, written) => written,
        _ => usize::MAX,
    }
}

/// # Safety
/// `src` holds `len` bytes of well-formed UTF-8 (the bench checks it once,
/// outside the timing, as a Rust program holding a `str` has) and `dst`
/// `cap` writable bytes.
#[no_mangle]
pub unsafe extern "C" fn ers_utf8_to_sjis(src: *const u8, len: usize, dst: *mut u8, cap: usize) -> usize {
    let src = std::slice::from_raw_parts(src, len);
    let text = std::str::from_utf8_unchecked(src);
    let dst = std::slice::from_raw_parts_mut(dst, cap);
    let mut encoder = SHIFT_JIS.new_encoder();
    match encoder.encode_from_utf8_without_replacement(text, dst, true) {
        (EncoderResult::InputEmpty, _, written) => written,
        _ => usize::MAX,
    }
}
